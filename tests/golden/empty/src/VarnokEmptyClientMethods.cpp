//-----------------------------------------
//  File: VarnokEmptyClientMethods.cpp
//  Created by Morvalen 
//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05
//------------------------------------------------------
//-----Save code, that you added, in other file,--------
//-----because this file will be created repeteadly-----
//-----by Morvalen at the next time---------------------
//------------------------------------------------------

#include "StdAfx.h"
#include "Varnok.h"
#include "VarnokEmpty.h"
//  To add here your include files

//-----------------------------------------

