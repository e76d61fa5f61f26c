//-----------------------------------------
//  File: VarnokAlpha.h
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//-----------------------------------------

#define ALPHA_OUTPUT_BUFFER_SIZE        10240
#define ALPHA_INPUT_BUFFER_SIZE        10240
#define ALPHA_SINK_EVENT_BUFFER_SIZE        10240
#define ALPHA_PIPE_TIMEOUT        5000
#define ALPHA_BUFFER_ALLOCATION        ONE_TIME_BUFFER_ALLOCATION

//--- Structures ---------------

struct T {
};
//------------------------------

typedef enum ID_VARNOK_ALPHA
{
  ID_OPEN = VRNK_USER,
};

//-------------------------------------------------
class CVarnokTracerClient;
class CVarnokAlphaClient  : public CVarnokClient
{
  public:
   CVarnokAlphaClient()
         : CVarnokClient
         (
            ALPHA_BUFFER_ALLOCATION,
            ALPHA_INPUT_BUFFER_SIZE,
            ALPHA_OUTPUT_BUFFER_SIZE,
            ALPHA_SINK_EVENT_BUFFER_SIZE,
            ALPHA_PIPE_TIMEOUT
         )
 {}
//------------------ Sended to Server ---------
   DWORD Open (int a);
//------------------ Received from Server -- (Sink) -------
   void SinkProcessing(char* chRequest,DWORD cbBytesRead,
             char* chReply,DWORD* pcbReplyBytes);
};
//-------------------------------------------------
class CVarnokAlphaServer  : public CVarnokServer
{
  public:
   CVarnokAlphaServer( char*  PipeName_par,
      CVarnokTracerClient* pVarnokTracerC_p = 0,
      DWORD BufferAllocation_par        = ALPHA_BUFFER_ALLOCATION,
      DWORD OutputBufferSize_par        = ALPHA_OUTPUT_BUFFER_SIZE,
      DWORD InputBufferSize_par         = ALPHA_INPUT_BUFFER_SIZE,
      DWORD SinkEventBufferSize_par     = ALPHA_SINK_EVENT_BUFFER_SIZE,
      DWORD PipeTimeOut_par             = ALPHA_PIPE_TIMEOUT)
: CVarnokServer(PipeName_par,
      pVarnokTracerC_p,
      BufferAllocation_par,
      OutputBufferSize_par,
      InputBufferSize_par,
      SinkEventBufferSize_par,
      PipeTimeOut_par )  {}
//------------------------ Virtual Functions ----------------
// void PostCreateStep(int index);
// void Disconnection(TMP_STRUCT1* ptmp1);
//------------------------ Received from Clients ------------
   void UserProcessing (TMP_STRUCT1* ptmp1);
//------- parameter TMP_STRUCT1* ptmp from UserProcessing parameter -----
   void Open (TMP_STRUCT1* ptmp1);
//------------------------ Sended to Clients ------------
};
