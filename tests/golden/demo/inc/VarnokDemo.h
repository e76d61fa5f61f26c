//-----------------------------------------
//  File: VarnokDemo.h
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//-----------------------------------------

#define DEMO_OUTPUT_BUFFER_SIZE        10240
#define DEMO_INPUT_BUFFER_SIZE        10240
#define DEMO_SINK_EVENT_BUFFER_SIZE        10240
#define DEMO_PIPE_TIMEOUT        5000
#define DEMO_BUFFER_ALLOCATION        ONE_TIME_BUFFER_ALLOCATION

//--- Structures ---------------

//------------------------------

typedef enum ID_VARNOK_DEMO
{
  ID_METHOD1 = VRNK_USER,
};

typedef enum ID_EVENT_DEMO
{
  ID_EVENT1 = VRNK_EVENT,
};

//-------------------------------------------------
class CVarnokTracerClient;
class CVarnokDemoClient  : public CVarnokClient
{
  public:
   CVarnokDemoClient()
         : CVarnokClient
         (
            DEMO_BUFFER_ALLOCATION,
            DEMO_INPUT_BUFFER_SIZE,
            DEMO_OUTPUT_BUFFER_SIZE,
            DEMO_SINK_EVENT_BUFFER_SIZE,
            DEMO_PIPE_TIMEOUT
         )
 {}
//------------------ Sended to Server ---------
   DWORD method1 (char* s);
//------------------ Received from Server -- (Sink) -------
   void SinkProcessing(char* chRequest,DWORD cbBytesRead,
             char* chReply,DWORD* pcbReplyBytes);
   void Sink_event1 ();
};
//-------------------------------------------------
class CVarnokDemoServer  : public CVarnokServer
{
  public:
   CVarnokDemoServer( char*  PipeName_par,
      CVarnokTracerClient* pVarnokTracerC_p = 0,
      DWORD BufferAllocation_par        = DEMO_BUFFER_ALLOCATION,
      DWORD OutputBufferSize_par        = DEMO_OUTPUT_BUFFER_SIZE,
      DWORD InputBufferSize_par         = DEMO_INPUT_BUFFER_SIZE,
      DWORD SinkEventBufferSize_par     = DEMO_SINK_EVENT_BUFFER_SIZE,
      DWORD PipeTimeOut_par             = DEMO_PIPE_TIMEOUT)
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
   void method1 (TMP_STRUCT1* ptmp1);
//------------------------ Sended to Clients ------------
   void Event_event1 (char* s);
};
