// The reader's process entry and the steps around its main run: component modules, logging,
// the control layer's theme files, the privilege filter, and the main run itself. UI thread.
#pragma once

#include <windows.h>

#include <string>

struct IZVFactory;

// The start-up failure box: no owner, OK only.
extern const wchar_t kStartFailedText[];     // "初始化程序失败，可能是文件丢失或损坏，请重新安装。"
extern const wchar_t kStartFailedCaption[];  // "福莲阅读器"
// The box, with the same caption, of a main window that cannot be built from "main.xml".
extern const wchar_t kNoMainWindowText[];

// The whole program: single instance or hand-over, start, main run, teardown. 0 on every path.
int ReaderWinMain(HINSTANCE instance, const wchar_t* commandLine);
// The main run of the first instance; 0.
int RunReader(const wchar_t* commandLine);

// ZVComBase.dll by its full path in the program folder (never from the current folder or the
// search path), then every "Z*.dll" beside the program registered with the module cache of the
// configuration folder. False when the library, its factory or the registration fails.
bool LoadComponents();
// Every module unloaded by force (the factory of the already loaded base; nothing without it).
void UnloadComponents();
// The factory LoadComponents found (null before).
IZVFactory* ReaderFactory();

// "<folder of the program file>\Z*.dll" and "<configuration folder>\ObjCache.ini".
std::wstring ComponentPattern();
std::wstring ModuleCachePath();

// When "enable_reader_log" lies in the program folder: the log controller started on the log
// folder with the file, pipe and console devices; 0 then, 1 without the switch file, the
// controller's error when it cannot start.
int SetupLogging();
// The same with the folders given (tests).
int SetupLoggingIn(const std::wstring& programFolder, const std::wstring& logFolder);
// "<all users' application data>\Zorvo\Reader".
std::wstring ReaderLogFolder();
// The file device's configuration: files under "<log folder>\log".
std::wstring LogFileDeviceConfig(const std::wstring& logFolder);

// The control layer's theme files from "<program folder>\themes\default": strings, skins,
// styles (with the registry and the creators before them), then the effects; results ignored.
void LoadBkResources();

// MessageShowMainWindow and WM_COPYDATA admitted through the privilege filter when the
// system has ChangeWindowMessageFilter (looked up by name). A plain start must reach an
// elevated first instance, so lower-integrity senders stay admitted.
void AdmitHandOverMessages();
