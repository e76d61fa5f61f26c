//-----------------------------------------
//  File: GVarnokOdd_%s$server$Server.cpp
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//-----------------------------------------

#include "StdAfx.h"
#include "Varnok.h"
#include "VarnokOdd_%s$server$.h"
//  To add here your include files

//----------------------------------
void CVarnokOdd_%s$server$Server::
UserProcessing( TMP_STRUCT1* ptmp1)
{
   DWORD* pid = (DWORD*)ptmp1->InputString;
   switch(*pid)
   {
       case ID_OPEN:
          Open(ptmp1);
       break;
       case ID_OPEN:
          open(ptmp1);
       break;
       default:
         OutputConsole(" *** id = %d is wrong\n",*pid);

       break;
   }
}
