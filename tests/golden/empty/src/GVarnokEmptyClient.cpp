//-----------------------------------------
//  File: GVarnokEmptyClient.cpp
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//-----------------------------------------

#include "StdAfx.h"
#include "Varnok.h"
#include "VarnokEmpty.h"
//  To add here your include files

void CVarnokEmptyClient::
SinkProcessing(char* chRequest,
                DWORD cbBytesRead,
                char* chReply, DWORD* cbReplyBytes)
{
   DWORD* pid = (DWORD*)chRequest;
   switch(*pid)
   {
       default:
         OutputConsole("[SinkProcessing] *** id = %d is wrong\n",*pid);

       break;
   }
}
