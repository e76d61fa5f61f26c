#pragma once
// Stand-in for the class library's window classes: the generated sources use
// none of them, so the generated stdafx.h only needs the header to exist.
#include "afx.h"
