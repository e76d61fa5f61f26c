#pragma once
// Stand-in for the class library's collection templates: the generated
// sources use none of them, so the generated stdafx.h only needs the header
// to exist.
#include "afx.h"
