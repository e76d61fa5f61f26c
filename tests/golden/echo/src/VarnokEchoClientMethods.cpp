//-----------------------------------------
//  File: VarnokEchoClientMethods.cpp
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//------------------------------------------------------
//-----Save code, that you added, in other file,--------
//-----because this file will be created repeteadly-----
//-----by Morvalen at the next time---------------------
//------------------------------------------------------

#include "StdAfx.h"
#include "Varnok.h"
#include "VarnokEcho.h"
//  To add here your include files

//-----------------------------------------

DWORD CVarnokEchoClient::
Connect()
//method1(char* s)  (sample)
{
   DWORD size = sizeof(DWORD);
   char* request;

  if (BufferAllocation == ONE_TIME_BUFFER_ALLOCATION)
    request = OutputString;
  else
    request = new char[InputBufferSize];
//  Add your code here:
//  size = sizeof(DWORD) +  strlen(s) + 1;    (sample)
//  strcpy(&request[sizeof(DWORD)],s);        (sample)

  BOOL fSuccess;
  DWORD cbWritten;
  DWORD* pdw = (DWORD*)request;
  *pdw = ID_CONNECT;
  fSuccess = WriteToPipe(
   hPipe,                  // pipe handle
   request,                // message
   size,                   // message length
   &cbWritten              // bytes written
     );
  if (! fSuccess)
    OutputConsole("Error:  WriteFile\n");
  if (BufferAllocation == EACH_TIME_BUFFER_ALLOCATION)
    delete[] request;
// here place for reply code
 return Error;
}
//-----------------------------------------
DWORD CVarnokEchoClient::
Say(const char* text)
//method1(char* s)  (sample)
{
   DWORD size = sizeof(DWORD);
   char* request;

  if (BufferAllocation == ONE_TIME_BUFFER_ALLOCATION)
    request = OutputString;
  else
    request = new char[InputBufferSize];
//  Add your code here:
//  size = sizeof(DWORD) +  strlen(s) + 1;    (sample)
//  strcpy(&request[sizeof(DWORD)],s);        (sample)

  BOOL fSuccess;
  DWORD cbWritten;
  DWORD* pdw = (DWORD*)request;
  *pdw = ID_SAY;
  fSuccess = WriteToPipe(
   hPipe,                  // pipe handle
   request,                // message
   size,                   // message length
   &cbWritten              // bytes written
     );
  if (! fSuccess)
    OutputConsole("Error:  WriteFile\n");
  if (BufferAllocation == EACH_TIME_BUFFER_ALLOCATION)
    delete[] request;
// here place for reply code
 return Error;
}
//-----------------------------------------
DWORD CVarnokEchoClient::
Disconnect(int reason)
//method1(char* s)  (sample)
{
   DWORD size = sizeof(DWORD);
   char* request;

  if (BufferAllocation == ONE_TIME_BUFFER_ALLOCATION)
    request = OutputString;
  else
    request = new char[InputBufferSize];
//  Add your code here:
//  size = sizeof(DWORD) +  strlen(s) + 1;    (sample)
//  strcpy(&request[sizeof(DWORD)],s);        (sample)

  BOOL fSuccess;
  DWORD cbWritten;
  DWORD* pdw = (DWORD*)request;
  *pdw = ID_DISCONNECT;
  fSuccess = WriteToPipe(
   hPipe,                  // pipe handle
   request,                // message
   size,                   // message length
   &cbWritten              // bytes written
     );
  if (! fSuccess)
    OutputConsole("Error:  WriteFile\n");
  if (BufferAllocation == EACH_TIME_BUFFER_ALLOCATION)
    delete[] request;
// here place for reply code
 return Error;
}
//-----------------------------------------
void CVarnokEchoClient::
Sink_Ready()
{
  char* pData = SinkInputString + sizeof(DWORD);
  // parameters: 

//  Add your code here
}
void CVarnokEchoClient::
Sink_Heard()
{
  char* pData = SinkInputString + sizeof(DWORD);
  // parameters: const char* text, int size

//  Add your code here
}
