#pragma once
// Stand-in for the named-pipe framework: the names and shapes that the
// generated sources rely on, declared only, for compile checks of generated
// projects. Nothing here works.
#include <afx.h>

// Identifier bases: requests count up from VRNK_USER, events from VRNK_EVENT.
enum : DWORD {
    VRNK_ANSWER = 1,
    VRNK_USER = 0x100,
    VRNK_EVENT = 0x10000,
};

// Buffer-allocation modes.
enum : DWORD {
    ONE_TIME_BUFFER_ALLOCATION = 0,
    EACH_TIME_BUFFER_ALLOCATION = 1,
};

void OutputConsole(const char* format, ...);

class CVarnokTracerClient;

// What the server hands to a request handler.
struct TMP_STRUCT1 {
    HANDLE hPipe;
    char* InputString;
    char* OutputString;
};

// One connected client, as held in the server's client list.
struct VAR_NOK_DATA {
    HANDLE hPipeEvents;
};

template <typename T>
class CVarnokList {
  public:
    int GetSize() const;
    T GetAt(int index) const;
};

class CVarnokClient {
  public:
    CVarnokClient(DWORD BufferAllocation_par, DWORD InputBufferSize_par, DWORD OutputBufferSize_par,
                  DWORD SinkEventBufferSize_par, DWORD PipeTimeOut_par);
    virtual ~CVarnokClient();

    // Called with each event message the server sends.
    virtual void SinkProcessing(char* chRequest, DWORD cbBytesRead, char* chReply,
                                DWORD* pcbReplyBytes);

    BOOL WriteToPipe(HANDLE hPipe_par, char* buffer, DWORD bytesToWrite, DWORD* bytesWritten);

  protected:
    DWORD BufferAllocation;
    DWORD InputBufferSize;
    DWORD OutputBufferSize;
    DWORD SinkEventBufferSize;
    char* OutputString;
    char* SinkInputString;
    HANDLE hPipe;
    DWORD Error;
};

class CVarnokServer {
  public:
    CVarnokServer(char* PipeName_par, CVarnokTracerClient* pVarnokTracerC_p,
                  DWORD BufferAllocation_par, DWORD OutputBufferSize_par, DWORD InputBufferSize_par,
                  DWORD SinkEventBufferSize_par, DWORD PipeTimeOut_par);
    virtual ~CVarnokServer();

    // Called with each request a client sends.
    virtual void UserProcessing(TMP_STRUCT1* ptmp1);
    virtual void PostCreateStep(int index);
    virtual void Disconnection(TMP_STRUCT1* ptmp1);

    BOOL WriteToPipe(HANDLE hPipe_par, char* buffer, DWORD bytesToWrite, DWORD* bytesWritten);

  protected:
    DWORD BufferAllocation;
    DWORD OutputBufferSize;
    DWORD InputBufferSize;
    DWORD SinkEventBufferSize;
    CRITICAL_SECTION CritSectClients;
    CVarnokList<VAR_NOK_DATA> Clients;
};
