#pragma once
// Where the files of mail merges live: the shared folder of the Word documents, the folder of
// the data files, the work folder of runs, and the file names made from document names.

#include <QtCore/QString>

namespace qdl {

inline constexpr const char* kMailMergeSection = "Seriendruck";

struct MailMergeSettings {
  QString MergeFolder;   // [Seriendruck] Seriendruck-Pfad of the installation INI, final "/"
  QString TemplateFile;  // VorlageSeriendruck of Setting.Ini: the template of new documents
  QString DataFolder;    // TempHTMLPath of Setting.Ini, final "/"
  int TemplateKind = 1;  // ArtVorlage: 1 the standard template, 2 chosen each time
};

// Reads the settings (opening and closing the settings files) and creates both folders. An
// empty mail-merge folder is the data folder's "Seriendruck" and is written back; an empty
// data folder, or a Windows path carried over from an older installation, is the private
// temporary folder every run shares (office::sharedPrivateTempFolder), as the data outlives the
// run. False, with the reason, when the settings files cannot be opened or a
// folder cannot be made.
bool loadMailMergeSettings(MailMergeSettings* settings, QString* error);
// Writes ArtVorlage at once.
bool saveMailMergeTemplateKind(int kind);

// The work folder of runs: "Temp_SerienDruck" beside Setting.Ini, final "/".
QString mailMergeWorkFolder();
// Where merged letters are kept: "Serienbriefe" in the data folder, final "/".
QString mailMergeLettersFolder();

// A plain file name (no folder) made from a name: characters no file name may hold become "_",
// separators included; an empty name or "." and ".." become "_".
QString mailMergeFileName(const QString& name, const QString& extension);
// The first of name + extension, name_2 + extension, ... that is free in folder.
QString freeMailMergeFileName(const QString& folder, const QString& name, const QString& extension);

// The data file of a data source's sample: DataFolder + name + ".html".
QString mailMergeSampleFile(const MailMergeSettings& settings, const QString& sourceName);

}  // namespace qdl
