/* Defines the test prefix's file printer: Wine's PostScript driver on a port that Wine's
   spooler writes into a host file, made the default printer, so the reader prints end to end
   without a print server.  Usage: wine-file-printer.exe <host path of the output file>
   Built and run by make-wineprefix.sh. */
#include <windows.h>
#include <winspool.h>
#include <stdio.h>
#include <wchar.h>

static const wchar_t kPrinter[] = L"FolianVesp Printer to File";
static const wchar_t kPort[] = L"LPT2:";
static const wchar_t kDriver[] = L"Wine PostScript Driver";

/* The driver reads its printer description from the driver folder; the spooler carries a
   generic one as a resource. */
static int write_description(void) {
  wchar_t folder[MAX_PATH], path[MAX_PATH];
  DWORD needed = 0, size, done = 0;
  HMODULE spooler;
  HRSRC resource;
  const void* data;
  HANDLE file;
  int ok = 0;
  if (!GetPrinterDriverDirectoryW(NULL, NULL, 1, (BYTE*)folder, sizeof(folder), &needed)) return 0;
  swprintf(path, MAX_PATH, L"%ls\\generic.ppd", folder);
  spooler = LoadLibraryExW(L"winspool.drv", NULL, LOAD_LIBRARY_AS_DATAFILE);
  if (!spooler) return 0;
  resource = FindResourceW(spooler, MAKEINTRESOURCEW(1), L"PPDFILE");
  if (resource) {
    size = SizeofResource(spooler, resource);
    data = LockResource(LoadResource(spooler, resource));
    file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (data && file != INVALID_HANDLE_VALUE) {
      ok = WriteFile(file, data, size, &done, NULL) && done == size;
    }
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  FreeLibrary(spooler);
  return ok;
}

int wmain(int argc, wchar_t** argv) {
  DRIVER_INFO_3W driver = {0};
  PRINTER_INFO_2W printer = {0};
  HKEY key = NULL;
  HANDLE added;
  HDC probe;
  if (argc < 2) {
    fprintf(stderr, "usage: wine-file-printer <host output file>\n");
    return 2;
  }
  if (!write_description()) {
    fprintf(stderr, "wine-file-printer: no printer description\n");
    return 1;
  }
  driver.cVersion = 3;
  driver.pName = (wchar_t*)kDriver;
  driver.pDriverPath = L"wineps.drv";
  driver.pDataFile = L"generic.ppd";
  driver.pConfigFile = L"wineps.drv";
  AddPrinterDriverW(NULL, 3, (BYTE*)&driver); /* may be there already */
  /* Wine's spooler sends a port listed under this key to the host file named there. */
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Printing\\Spooler", 0, NULL, 0,
                      KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS)
    return 1;
  RegSetValueExW(key, kPort, 0, REG_SZ, (const BYTE*)argv[1],
                 (DWORD)((wcslen(argv[1]) + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  printer.pPrinterName = (wchar_t*)kPrinter;
  printer.pDriverName = (wchar_t*)kDriver;
  printer.pPortName = (wchar_t*)kPort;
  printer.pPrintProcessor = L"WinPrint";
  printer.pDatatype = L"RAW";
  added = AddPrinterW(NULL, 2, (BYTE*)&printer);
  if (added) ClosePrinter(added);
  probe = CreateDCW(L"WINSPOOL", kPrinter, NULL, NULL);
  if (!probe) {
    fprintf(stderr, "wine-file-printer: the printer does not work\n");
    return 1;
  }
  DeleteDC(probe);
  SetDefaultPrinterW(kPrinter);
  printf("%ls prints into %ls\n", kPrinter, argv[1]);
  return 0;
}
