//-----------------------------------------
//  File: GVarnokEchoClient.cpp
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//-----------------------------------------

#include "StdAfx.h"
#include "Varnok.h"
#include "VarnokEcho.h"
//  To add here your include files

void CVarnokEchoClient::
SinkProcessing(char* chRequest,
                DWORD cbBytesRead,
                char* chReply, DWORD* cbReplyBytes)
{
   DWORD* pid = (DWORD*)chRequest;
   switch(*pid)
   {
       case ID_READY:
          Sink_Ready();
       break;
       case ID_HEARD:
          Sink_Heard();
       break;
       default:
         OutputConsole("[SinkProcessing] *** id = %d is wrong\n",*pid);

       break;
   }
}
