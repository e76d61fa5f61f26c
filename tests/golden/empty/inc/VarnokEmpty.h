//-----------------------------------------
//  File: VarnokEmpty.h
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//-----------------------------------------

#define EMPTY_OUTPUT_BUFFER_SIZE        10240
#define EMPTY_INPUT_BUFFER_SIZE        10240
#define EMPTY_SINK_EVENT_BUFFER_SIZE        10240
#define EMPTY_PIPE_TIMEOUT        5000
#define EMPTY_BUFFER_ALLOCATION        ONE_TIME_BUFFER_ALLOCATION

//--- Structures ---------------

//------------------------------

typedef enum ID_VARNOK_EMPTY
{
};

//-------------------------------------------------
class CVarnokTracerClient;
class CVarnokEmptyClient  : public CVarnokClient
{
  public:
   CVarnokEmptyClient()
         : CVarnokClient
         (
            EMPTY_BUFFER_ALLOCATION,
            EMPTY_INPUT_BUFFER_SIZE,
            EMPTY_OUTPUT_BUFFER_SIZE,
            EMPTY_SINK_EVENT_BUFFER_SIZE,
            EMPTY_PIPE_TIMEOUT
         )
 {}
//------------------ Sended to Server ---------
//------------------ Received from Server -- (Sink) -------
   void SinkProcessing(char* chRequest,DWORD cbBytesRead,
             char* chReply,DWORD* pcbReplyBytes);
};
//-------------------------------------------------
class CVarnokEmptyServer  : public CVarnokServer
{
  public:
   CVarnokEmptyServer( char*  PipeName_par,
      CVarnokTracerClient* pVarnokTracerC_p = 0,
      DWORD BufferAllocation_par        = EMPTY_BUFFER_ALLOCATION,
      DWORD OutputBufferSize_par        = EMPTY_OUTPUT_BUFFER_SIZE,
      DWORD InputBufferSize_par         = EMPTY_INPUT_BUFFER_SIZE,
      DWORD SinkEventBufferSize_par     = EMPTY_SINK_EVENT_BUFFER_SIZE,
      DWORD PipeTimeOut_par             = EMPTY_PIPE_TIMEOUT)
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
//------------------------ Sended to Clients ------------
};
