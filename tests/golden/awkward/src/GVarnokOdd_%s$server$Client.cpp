//-----------------------------------------
//  File: GVarnokOdd_%s$server$Client.cpp
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//-----------------------------------------

#include "StdAfx.h"
#include "Varnok.h"
#include "VarnokOdd_%s$server$.h"
//  To add here your include files

void CVarnokOdd_%s$server$Client::
SinkProcessing(char* chRequest,
                DWORD cbBytesRead,
                char* chReply, DWORD* cbReplyBytes)
{
   DWORD* pid = (DWORD*)chRequest;
   switch(*pid)
   {
       case ID_ÈVÈNEMENT:
          Sink_ÈvÈnement();
       break;
       case ID_OPEN:
          Sink_Open();
       break;
       default:
         OutputConsole("[SinkProcessing] *** id = %d is wrong\n",*pid);

       break;
   }
}
