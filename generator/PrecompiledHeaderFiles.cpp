/*
 * Prints the two fixed files behind a precompiled header: a source that only includes stdafx.h,
 * and that header with its MFC includes. The writers take a model they do not use because the
 * output table calls its writers through one signature. The name in the source's include has to
 * match the /Yc and /Yu options WriteLibraryProject prints.
 */
#include <iterator>

#include "generator/Writers.h"
#include "model/Wizard.h"
#include "platform/output/Format.h"

namespace {

// Fixed texts, the same for every server; each entry ends with its own line end.
constexpr const char* kSourceLines[] = {
    "// stdafx.cpp : source file that includes just the standard includes\n",
    "//\tTest.pch will be the pre-compiled header\n",
    "//\tstdafx.obj will contain the pre-compiled type information\n",
    "\n",
    "#include \"stdafx.h\"\n",
};
// A forgotten comma would silently join two literals into one entry; the count, then 4, stops the
// build.
static_assert(std::size(kSourceLines) == 5);

// VC_EXTRALEAN has to stay above the MFC includes to affect them.
constexpr const char* kHeaderLines[] = {
    "// stdafx.h : include file for standard system include files,\n",
    "//  or project specific include files that are used frequently, but\n",
    "//      are changed infrequently\n",
    "//\n",
    "\n",
    "#if !defined(AFX_STDAFX_H__E8D67FC9_BCCF_4FC0_A2AB_7070C50C42BF__INCLUDED_)\n",
    "#define AFX_STDAFX_H__E8D67FC9_BCCF_4FC0_A2AB_7070C50C42BF__INCLUDED_\n",
    "\n",
    "#if _MSC_VER > 1000\n",
    "#pragma once\n",
    "#endif // _MSC_VER > 1000\n",
    "\n",
    "#define VC_EXTRALEAN\t\t// Exclude rarely-used stuff from Windows headers\n",
    "\n",
    "#include <afx.h>\n",
    "#include <afxwin.h>\n",
    "\n",
    "#include <afxtempl.h>\n",
    "\n",
    "//{{AFX_INSERT_LOCATION}}\n",
    "// Microsoft Visual C++ will insert additional declarations immediately before the previous line.\n",
    "\n",
    "#endif // !defined(AFX_STDAFX_H__E8D67FC9_BCCF_4FC0_A2AB_7070C50C42BF__INCLUDED_)\n",
    "\n",
};
static_assert(std::size(kHeaderLines) == 24);

}  // namespace

void WritePrecompiledSource(const CWizard&, platform::CGeneratedFile& out) {
    for (const char* line : kSourceLines)
        Print(out, "%s", line);
}

// Its table row does not create the directory, so it has to follow the source's row, which does.
void WritePrecompiledHeader(const CWizard&, platform::CGeneratedFile& out) {
    for (const char* line : kHeaderLines)
        Print(out, "%s", line);
}
