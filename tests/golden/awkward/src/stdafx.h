// stdafx.h : include file for standard system include files,
//  or project specific include files that are used frequently, but
//      are changed infrequently
//

#if !defined(AFX_STDAFX_H__E8D67FC9_BCCF_4FC0_A2AB_7070C50C42BF__INCLUDED_)
#define AFX_STDAFX_H__E8D67FC9_BCCF_4FC0_A2AB_7070C50C42BF__INCLUDED_

#if _MSC_VER > 1000
#pragma once
#endif // _MSC_VER > 1000

#define VC_EXTRALEAN		// Exclude rarely-used stuff from Windows headers

#include <afx.h>
#include <afxwin.h>

#include <afxtempl.h>

//{{AFX_INSERT_LOCATION}}
// Microsoft Visual C++ will insert additional declarations immediately before the previous line.

#endif // !defined(AFX_STDAFX_H__E8D67FC9_BCCF_4FC0_A2AB_7070C50C42BF__INCLUDED_)

