//-----------------------------------------
//  File: GVarnokEmptyServer.cpp
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//-----------------------------------------

#include "StdAfx.h"
#include "Varnok.h"
#include "VarnokEmpty.h"
//  To add here your include files

//----------------------------------
void CVarnokEmptyServer::
UserProcessing( TMP_STRUCT1* ptmp1)
{
   DWORD* pid = (DWORD*)ptmp1->InputString;
   switch(*pid)
   {
       default:
         OutputConsole(" *** id = %d is wrong\n",*pid);

       break;
   }
}
