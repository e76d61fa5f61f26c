//-----------------------------------------
//  File: VarnokOdd_%s$server$ClientMethods.cpp
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//------------------------------------------------------
//-----Save code, that you added, in other file,--------
//-----because this file will be created repeteadly-----
//-----by Morvalen at the next time---------------------
//------------------------------------------------------

#include "StdAfx.h"
#include "Varnok.h"
#include "VarnokOdd_%s$server$.h"
//  To add here your include files

//-----------------------------------------

DWORD CVarnokOdd_%s$server$Client::
Open()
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
  *pdw = ID_OPEN;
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
DWORD CVarnokOdd_%s$server$Client::
open(%s %n)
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
  *pdw = ID_OPEN;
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
void CVarnokOdd_%s$server$Client::
Sink_événement()
{
  char* pData = SinkInputString + sizeof(DWORD);
  // parameters: char* s

//  Add your code here
}
void CVarnokOdd_%s$server$Client::
Sink_Open()
{
  char* pData = SinkInputString + sizeof(DWORD);
  // parameters: 

//  Add your code here
}
