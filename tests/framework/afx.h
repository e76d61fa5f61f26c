#pragma once
// Stand-in for the class library's core header, which the generated stdafx.h
// includes: only the Windows names that the generated sources use, declared
// so that those sources can be compiled, never run, on this host.

typedef unsigned int DWORD;  // 32 bits, like the identifier at the head of a message
typedef int BOOL;
typedef void* HANDLE;

struct CRITICAL_SECTION {
    void* opaque;
};

void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
