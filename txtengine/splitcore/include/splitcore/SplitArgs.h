// The command line of the split program: one blank followed by
//   mode,line width,page height,font size,base offset,reply window,path,block name
// The path may hold commas; the block name never does, so it is the text after the last one.
#pragma once

#include <windows.h>

#include "WString.h"

namespace splitcore {

struct SplitArgs {
  int mode = 1;
  int lineWidth = 0;
  int pageHeight = 0;
  int fontSize = 0;
  int baseOffset = 0;
  HWND replyWindow = nullptr;
  CWString path;
  CWString blockName;  // empty: the text comes from the file at path
};

CWString FormatSplitCommandLine(const SplitArgs& args);

// Reads the arguments from a process command line: when it does not begin with a blank, its
// first token is the program's name and is skipped. False when the values are malformed.
bool ParseSplitCommandLine(const wchar_t* commandLine, SplitArgs& args);

}  // namespace splitcore
