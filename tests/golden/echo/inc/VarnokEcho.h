//-----------------------------------------
//  File: VarnokEcho.h
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//-----------------------------------------

#define ECHO_OUTPUT_BUFFER_SIZE        4096
#define ECHO_INPUT_BUFFER_SIZE        2048
#define ECHO_SINK_EVENT_BUFFER_SIZE        1024
#define ECHO_PIPE_TIMEOUT        250
#define ECHO_BUFFER_ALLOCATION        EACH_TIME_BUFFER_ALLOCATION

//--- Structures ---------------

typedef struct {
  int code;
  char text[64];
} ECHO_MSG;//------------------------------

typedef enum ID_VARNOK_ECHO
{
  ID_CONNECT = VRNK_USER,
  ID_SAY,
  ID_DISCONNECT,
};

typedef enum ID_EVENT_ECHO
{
  ID_READY = VRNK_EVENT,
  ID_HEARD,
};

//-------------------------------------------------
class CVarnokTracerClient;
class CVarnokEchoClient  : public CVarnokClient
{
  public:
   CVarnokEchoClient()
         : CVarnokClient
         (
            ECHO_BUFFER_ALLOCATION,
            ECHO_INPUT_BUFFER_SIZE,
            ECHO_OUTPUT_BUFFER_SIZE,
            ECHO_SINK_EVENT_BUFFER_SIZE,
            ECHO_PIPE_TIMEOUT
         )
 {}
//------------------ Sended to Server ---------
   DWORD Connect ();
   DWORD Say (const char* text);
   DWORD Disconnect (int reason);
//------------------ Received from Server -- (Sink) -------
   void SinkProcessing(char* chRequest,DWORD cbBytesRead,
             char* chReply,DWORD* pcbReplyBytes);
   void Sink_Ready ();
   void Sink_Heard ();
};
//-------------------------------------------------
class CVarnokEchoServer  : public CVarnokServer
{
  public:
   CVarnokEchoServer( char*  PipeName_par,
      CVarnokTracerClient* pVarnokTracerC_p = 0,
      DWORD BufferAllocation_par        = ECHO_BUFFER_ALLOCATION,
      DWORD OutputBufferSize_par        = ECHO_OUTPUT_BUFFER_SIZE,
      DWORD InputBufferSize_par         = ECHO_INPUT_BUFFER_SIZE,
      DWORD SinkEventBufferSize_par     = ECHO_SINK_EVENT_BUFFER_SIZE,
      DWORD PipeTimeOut_par             = ECHO_PIPE_TIMEOUT)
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
   void Connect (TMP_STRUCT1* ptmp1);
   void Say (TMP_STRUCT1* ptmp1);
   void Disconnect (TMP_STRUCT1* ptmp1);
//------------------------ Sended to Clients ------------
   void Event_Ready ();
   void Event_Heard (const char* text, int size);
};
