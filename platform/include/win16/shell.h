// SHELL: program start, associations, icons of files, dropped files.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_SHELL_H
#define ORVA_WIN16_SHELL_H

// ---- Starting programs -----------------------------------------------------------------------------------
// Results above 32 are instances; 0..32 are the causes of a failure.
#define SE_ERR_OOM 0  // out of memory
#define SE_ERR_FNF 2  // file not found
#define SE_ERR_PNF 3  // path not found
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_VERSION 10     // needs a later version of Windows
#define SE_ERR_INVALIDEXE 11  // not a program this system can run
#define SE_ERR_NOASSOC 31     // no program is associated with the document's extension

// Starts the program of a command line ("NOTEPAD C:\README.TXT"): the first word names the program (".EXE"
// is added when it has no extension), found as OpenFile finds a file; the rest is its command tail.
WINAPI_EXPORT UINT WINAPI WinExec(LPCSTR commandLine, UINT showCommand);

#pragma pack(push, 2)
// The parameter block of LoadModule. lpszCmdLine is a length byte, the tail and a carriage return;
// lpShow points to two words, 2 and the show command.
typedef struct tagLOADPARMS {
    WORD segEnv;  // ignored: every task shares the session's environment
    LPSTR lpszCmdLine;
    WORD FAR* lpShow;
    WORD FAR* lpReserved;
} LOADPARMS, *LPLOADPARMS;
#pragma pack(pop)

// Starts a program module with a LOADPARMS block (null: an empty tail, shown normally).
WINAPI_EXPORT HINSTANCE WINAPI LoadModule(LPCSTR moduleFile, LPVOID parameterBlock);

// Opens ("open", or a null verb) or prints ("print") a file: a program starts with `parameters` as its
// tail; a document starts the program WIN.INI [Extensions] associates with its extension. `directory`, when
// given, is searched first.
WINAPI_EXPORT HINSTANCE WINAPI ShellExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                            LPCSTR directory, int showCommand);
// The full path of the program that would open `file` (the file itself for a program), in `result` (at
// least 128 bytes). Above 32 on success, else a cause as for ShellExecute.
WINAPI_EXPORT HINSTANCE WINAPI FindExecutable(LPCSTR file, LPCSTR directory, LPSTR result);

// ---- Icons of files --------------------------------------------------------------------------------------
// An icon of an icon file (index 0) or of a module file (its index-th icon group). Index -1 gives the number
// of icons; 1 means the file is neither; 0 that it is missing or has no icon at that index.
WINAPI_EXPORT HICON WINAPI ExtractIcon(HINSTANCE instance, LPCSTR file, UINT index);

// ---- Dropped files ---------------------------------------------------------------------------------------
// A window that accepts files gets WM_DROPFILES with an HDROP in wParam; it reads the block with the Drag
// functions and frees it with DragFinish.
WINAPI_EXPORT void WINAPI DragAcceptFiles(HWND hwnd, BOOL accept);
// Index 0xFFFF gives the number of files; a null buffer the length of a name; else the name is copied
// (at most size - 1 characters and a NUL) and its length returned.
WINAPI_EXPORT UINT WINAPI DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// Where the files were dropped, in the window's client coordinates; FALSE when outside its client area.
WINAPI_EXPORT BOOL WINAPI DragQueryPoint(HDROP drop, POINT FAR* point);
WINAPI_EXPORT void WINAPI DragFinish(HDROP drop);
// This platform's own: the drop block WM_DROPFILES carries, made by the program that drags the files.
// `files` is a list of paths, each ended by a NUL, with one more NUL at the end; `point` is in the
// receiver's client coordinates (null: 0, 0), `inNonClientArea` non-zero when the drop fell outside it.
// The receiver owns the block (DragFinish); 0 when memory is short.
WINAPI_EXPORT HDROP WINAPI DragCreateFiles(LPCSTR files, const POINT FAR* point, BOOL inNonClientArea);

#endif
