#pragma once
// Per-report override files. An installation adjusts a designed layout without a new program:
// "<report>.RCF" holds one section per report element and one key per adjustable property; a
// key holding "#Nil" leaves the designed value, any other value overrides it at every output.
// "<report>.Org" beside it lists the designed values for the person editing the overrides.
// Applying a report creates missing sections and keys, drops sections of elements that no
// longer exist and rewrites ".Org" when the program is newer than it. Both files are rewritten
// line by line: whatever the walk did not change stays as the person editing it left it.

#include "platform/report/Report.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <set>

class QLockFile;

namespace report {

class OverrideLines;

class TReportBuilderConfigFile {
 public:
  TReportBuilderConfigFile();
  ~TReportBuilderConfigFile();
  TReportBuilderConfigFile(const TReportBuilderConfigFile&) = delete;
  TReportBuilderConfigFile& operator=(const TReportBuilderConfigFile&) = delete;

  // The override folder and test mode come from the installation INI ([Reports] "Verzeichnis",
  // "TestModus"); without a folder there the data folder's "Reports" is created and stored.
  // False when there is no override folder: the report stays as designed.
  bool ApplyToReport(const QString& reportFileName, Report& report);
  // The same with a known folder; TestMode as set on this object.
  bool ApplyToReportInFolder(const QString& folder, const QString& reportFileName, Report& report);

  // Throws std::runtime_error when the ".RCF" file can neither be opened nor created. Without
  // readOnly the file is ours to write until CloseFile; a file another seat holds, or one we may
  // not replace, is read only.
  void OpenFile(const QString& basePath, bool readOnly);
  // Writes ".Org" and ".RCF" when changed; also run by the destructor.
  void CloseFile();

  bool SelectSection(const QString& name);
  bool DeleteSection(const QString& name);
  // True when the key holds an override; a missing key is added as "#Nil" when addMissing.
  bool ReadValue(const QString& key, QString& value, bool addMissing);
  void WriteValue(const QString& key, const QString& value);
  void WriteOrgValue(const QString& key, const QString& value);
  void WriteIfDifferent(const QString& key, const QString& value);

  // Each takes the key and the designed value and returns the value to use.
  bool ReadBoolean(const QString& key, bool designed);
  double ReadFloat(const QString& key, double designed);
  QString ReadText(const QString& key, const QString& designed);
  int ReadInteger(const QString& key, int designed);
  Alignment ReadAlignment(const QString& key, Alignment designed);
  Orientation ReadOrientation(const QString& key, Orientation designed);
  PrintHeight ReadPrintHeight(const QString& key, PrintHeight designed);
  VarType ReadVarType(const QString& key, VarType designed);

  bool Writable = false;
  bool ReadOnlyMode = false;
  bool Modified = false;
  bool OrgModified = false;
  bool TestMode = false;
  QString FileName;  // folder and report name without extension
  // The section headers of the ".RCF" file ("[name]") in file order.
  QStringList Sections() const;
  QString CurrentSection;  // without brackets
  // When the program file was last built; ".Org" files older than this are rewritten.
  QDateTime ProgramTime;

 private:
  bool HasWriteAccess() const { return Writable || ReadOnlyMode; }
  void RequireWriteAccess() const;
  template <class E>
  E ReadEnum(const QString& key, E designed);

  void WalkReport(Report& report, Report& root, const QString& owner);
  void WalkBand(Band& band, Report& report, Report& root);
  void WalkComponent(Component& component, const QString& owner, Report& root);
  void ApplyTestMode(Component& component);
  void WriteInformation(const QString& key, const QString& value);
  void Visit(const QObject& element);

  bool TakeForWriting(const QString& rcfName);

  std::unique_ptr<OverrideLines> Rcf;
  std::unique_ptr<OverrideLines> Org;
  int CurrentBlock = -1;  // the selected section in Rcf
  int OrgBlock = -1;      // its section in Org, -1 until written there
  std::unique_ptr<QLockFile> Lock;
  std::set<QString> Visited;  // lower-case section names
};

}  // namespace report
