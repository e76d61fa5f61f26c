//-----------------------------------------
//  File: GVarnokEchoServer.cpp
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//-----------------------------------------

#include "StdAfx.h"
#include "Varnok.h"
#include "VarnokEcho.h"
//  To add here your include files

//----------------------------------
void CVarnokEchoServer::
UserProcessing( TMP_STRUCT1* ptmp1)
{
   DWORD* pid = (DWORD*)ptmp1->InputString;
   switch(*pid)
   {
       case ID_CONNECT:
          Connect(ptmp1);
       break;
       case ID_SAY:
          Say(ptmp1);
       break;
       case ID_DISCONNECT:
          Disconnect(ptmp1);
       break;
       default:
         OutputConsole(" *** id = %d is wrong\n",*pid);

       break;
   }
}
