/*
 * Defines the shared settings object and runs the reading steps between opening and closing the
 * files.
 */
#include "framework/config/uIniDaten.h"

#include "framework/config/uIniFiles.h"

TIniDaten IniDaten;

bool LoadIniSettings(const std::function<void()>& readSettings) {
  if (!OpenIniFiles()) return false;
  readSettings();
  LoadLayoutSettings();
  CloseIniFiles();
  return true;
}
