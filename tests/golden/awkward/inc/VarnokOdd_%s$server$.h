//-----------------------------------------
//  File: VarnokOdd_%s$server$.h
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//-----------------------------------------

#define ODD_%S$SERVER$_OUTPUT_BUFFER_SIZE        10240
#define ODD_%S$SERVER$_INPUT_BUFFER_SIZE        10240
#define ODD_%S$SERVER$_SINK_EVENT_BUFFER_SIZE        10240
#define ODD_%S$SERVER$_PIPE_TIMEOUT        
#define ODD_%S$SERVER$_BUFFER_ALLOCATION        %d

//--- Structures ---------------

// [Events] äöü
	int x; // 100%
//------------------------------

typedef enum ID_VARNOK_ODD_%S$SERVER$
{
  ID_OPEN = VRNK_USER,
  ID_OPEN,
};

typedef enum ID_EVENT_ODD_%S$SERVER$
{
  ID_éVéNEMENT = VRNK_EVENT,
  ID_OPEN,
};

//-------------------------------------------------
class CVarnokTracerClient;
class CVarnokOdd_%s$server$Client  : public CVarnokClient
{
  public:
   CVarnokOdd_%s$server$Client()
         : CVarnokClient
         (
            ODD_%S$SERVER$_BUFFER_ALLOCATION,
            ODD_%S$SERVER$_INPUT_BUFFER_SIZE,
            ODD_%S$SERVER$_OUTPUT_BUFFER_SIZE,
            ODD_%S$SERVER$_SINK_EVENT_BUFFER_SIZE,
            ODD_%S$SERVER$_PIPE_TIMEOUT
         )
 {}
//------------------ Sended to Server ---------
   DWORD Open ();
   DWORD open (%s %n);
//------------------ Received from Server -- (Sink) -------
   void SinkProcessing(char* chRequest,DWORD cbBytesRead,
             char* chReply,DWORD* pcbReplyBytes);
   void Sink_événement ();
   void Sink_Open ();
};
//-------------------------------------------------
class CVarnokOdd_%s$server$Server  : public CVarnokServer
{
  public:
   CVarnokOdd_%s$server$Server( char*  PipeName_par,
      CVarnokTracerClient* pVarnokTracerC_p = 0,
      DWORD BufferAllocation_par        = ODD_%S$SERVER$_BUFFER_ALLOCATION,
      DWORD OutputBufferSize_par        = ODD_%S$SERVER$_OUTPUT_BUFFER_SIZE,
      DWORD InputBufferSize_par         = ODD_%S$SERVER$_INPUT_BUFFER_SIZE,
      DWORD SinkEventBufferSize_par     = ODD_%S$SERVER$_SINK_EVENT_BUFFER_SIZE,
      DWORD PipeTimeOut_par             = ODD_%S$SERVER$_PIPE_TIMEOUT)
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
   void open (TMP_STRUCT1* ptmp1);
//------------------------ Sended to Clients ------------
   void Event_événement (char* s);
   void Event_Open ();
};
