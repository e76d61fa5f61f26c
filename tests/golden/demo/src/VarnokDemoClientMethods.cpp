//-----------------------------------------
//  File: VarnokDemoClientMethods.cpp
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//------------------------------------------------------
//-----Save code, that you added, in other file,--------
//-----because this file will be created repeteadly-----
//-----by Morvalen at the next time---------------------
//------------------------------------------------------

#include "StdAfx.h"
#include "Varnok.h"
#include "VarnokDemo.h"
//  To add here your include files

//-----------------------------------------

DWORD CVarnokDemoClient::
method1(char* s)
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
  *pdw = ID_METHOD1;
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
void CVarnokDemoClient::
Sink_event1()
{
  char* pData = SinkInputString + sizeof(DWORD);
  // parameters: char* s

//  Add your code here
}
