//-----------------------------------------
//  File: VarnokEmptyServerMethods.cpp
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//------------------------------------------------------
//-----Save code, that you added, in other file,--------
//-----because this file will be created repeteadly-----
//-----by Morvalen at the next time---------------------
//------------------------------------------------------

// You can use the following code as a sample for reply to Client 

//  if (BufferAllocation == ONE_TIME_BUFFER_ALLOCATION)
//     output_str = ptmp1->OutputString;
//  else
//     output_str = new char[OutputBufferSize];
//  DWORD* pID = (DWORD*)output_str;
//  char*  p = &output_str[sizeof(DWORD)];
//   theApp.m_pMainWnd->
//   *pID = VRNK_ANSWER;
//  Prepare data for reply

//   strcpy(p, "It is reply from Server  (sample) \n");
//   cbReplyBytes = strlen(p) + 1 + sizeof(DWORD);  (sample) 
//   fSuccess = WriteToPipe(
//       ptmp1->hPipe,     // handle to pipe
//       output_str,       // buffer to write from
//       cbReplyBytes,     // number of bytes to write
//       &cbWritten);      // number of bytes written
//   if (BufferAllocation == EACH_TIME_BUFFER_ALLOCATION)
//     delete output_str;
//    if (! fSuccess || cbReplyBytes != cbWritten)
//       Disconnection(ptmp1);
//-----------------------------------------

#include "StdAfx.h"
#include "Varnok.h"
#include "VarnokEmpty.h"
//  To add here your include files

