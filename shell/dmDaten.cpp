/*
 * Brings up the program's database connection and, beside it, an optional accounting link, and
 * takes both down again. DataModuleCreate initializes, updates the structure, bounds the calls and
 * checks the company, each step only if those before it succeeded. The link and the export columns
 * follow in any case. The steps are function members filled by the constructor, and a
 * std::exception from one is shown and counted as a failure. InitOK reports on the program's
 * connection and QuarnConnected on the link, independently of each other.
 */
#include "shell/dmDaten.h"

#include "accounting/AccountingService.h"
#include "base/FailureText.h"
#include "base/uDebugLog.h"
#include "base/uMessageDialogs.h"
#include "base/uScramble.h"
#include "base/uTextEncoders.h"
#include "framework/config/uIniDaten.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/StoppableAttach.h"
#include "framework/data/uBaseTypes.h"
#include "framework/data/uDBStrukturUpdate.h"
#include "framework/sql/CallBound.h"
#include "framework/sql/uConnectionSetup.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/fBaseChecks.h"
#include "shell/UnattendedStart.h"
#include "shell/uFirma.h"
#include "shell/uInitDatamodul.h"
#include "shell/uQuarnOpenError.h"

#include <exception>
#include <stdexcept>
#include <utility>

TdmDaten* dmDaten = nullptr;

namespace qdl {

bool runCompanyCheck() {
  auto company = createRecord<TFirma>();
  // A database without a company opens the company window, which an unattended start cannot.
  if (company->GetRecordCount() == 0 && !dialogAllowedAtStart(QStringLiteral("Firmendialog")))
    return false;
  return company->LoadCurrentCompany(Interaction::Interactive);
}

QString scrambleQuarnPassword(const QString& plain) {
  // The leading '#' tells ConnectQuarn that the stored password is scrambled and not plain text.
  return u'#' + TextToCharCodes(ScrambleText(plain, false));
}

QString unscrambleQuarnPassword(const QString& stored) {
  // Takes the steps back in reverse order: the mark, the character codes, the scrambling. It
  // relies on the same ScrambleText call undoing itself, so both functions have to change
  // together.
  return ScrambleText(CharCodesToText(stored.mid(1)), false);
}

}  // namespace qdl

namespace {

void ShowError(const std::exception& error) {
  qdl::messageDlg(qdl::textOfFailure(error), qdl::MsgDlgType::mtError, qdl::mbOK);
}

// A step whose exception is shown and counts as a failure.
template <typename Step>
bool Gated(Step&& step) {
  // Only a std::exception becomes false; anything else thrown passes through to the caller.
  try {
    return step();
  } catch (const std::exception& error) {
    ShowError(error);
    return false;
  }
}

std::unique_ptr<db::Connection> OpenQuarnConnection(const db::ConnectionParams& params) {
  // A reconnect after a lost link gives up on a silent server as a look-up does.
  auto connection = db::createConnection(qdl::withBoundedConnect(params));
  // The session is prepared once the connection is open, and the bound on its calls comes last. If
  // a step throws, the connection is destroyed here and ConnectQuarn words the error.
  connection->open();
  PrepareSession(*connection);
  // The look-up windows wait on it as on the program's connection.
  qdl::boundProgramCalls(*connection);
  return connection;
}

bool UpdateProgramStructure(db::Connection& connection) {
  TDBStrukturUpdate update(&connection, QStringLiteral("Version"));
  return update.Execute();
}

// The export's sources: an address with its country, currency and language.
const char* const kAddressFrom =
    "ADRESSE INNER JOIN LAND ON (ADRESSE.LAND_ID = LAND.ID)  inner join Waehrung on "
    "Adresse.Waehrung_id = Waehrung.ID  inner join Sprache on Adresse.sprache_id = Sprache.id";
const char* const kCustomerFrom =
    " Adresse INNER JOIN LAND ON (ADRESSE.LAND_ID = LAND.ID)  inner join Waehrung on "
    "Adresse.Waehrung_id = Waehrung.ID  inner join Sprache on Adresse.sprache_id = Sprache.id ";

}  // namespace

// Nothing is opened yet: SQLConnection is created with empty parameters, and the function members
// are only assigned, not called.
TdmDaten::TdmDaten(QObject* parent)
    : QObject(parent),
      SQLConnection(db::createConnection(db::ConnectionParams{})),
      InitializerClass([] { return std::make_unique<TInitDatamodul>(); }),
      UpdateStructure(&UpdateProgramStructure),
      CheckCompany(&qdl::runCompanyCheck),
      OpenQuarn(&OpenQuarnConnection) {
  setObjectName(QStringLiteral("dmDaten"));
  dmDaten = this;
}

TdmDaten::~TdmDaten() {
  try {
    // Runs before the connections are closed, because the shutdown step receives this module. Its
    // exceptions are logged, as one leaving a destructor would end the program.
    DataModuleDestroy();
  } catch (const std::exception& error) {
    qdl::debugLog(QStringLiteral("TdmDaten"), QString::fromUtf8(error.what()));
  }
  if (SQLConnectionQuarn) SQLConnectionQuarn->close();
  if (SQLConnection) SQLConnection->close();
  // Both global pointers are cleared only if they still point here, so a module created later
  // keeps its own.
  if (BaseConfig.Connection == SQLConnection.get()) BaseConfig.Connection = nullptr;
  if (dmDaten == this) dmDaten = nullptr;
}

bool TdmDaten::DataModuleCreate() {
  BaseConfig.NewIDSource = QStringLiteral("G_COMMON_ID");
  BaseConfig.NewIDMode = TNewIDMode::niGenerator;

  InitOK = Gated([this] {
    const std::unique_ptr<TInitDatamodul> initializer = InitializerClass();
    return initializer->Initialize(*this, true, QStringLiteral("DEU"));
  });
  // Skipped after a failed step, so the structure is never updated on a connection that was not
  // initialized.
  if (InitOK) InitOK = Gated([this] { return UpdateStructure(*SQLConnection); });
  // From here on no call on the program's connection waits without end; the structure update
  // before may take its time.
  if (InitOK) qdl::boundProgramCalls(*SQLConnection);
  if (InitOK) InitOK = Gated([this] { return CheckCompany(); });

  // The accounting link and the export's columns whatever the outcome; the program then runs
  // without the link.
  QuarnConnected = false;
  // Empty server data means that no link is set up, which is no error. A failed link is shown but
  // leaves InitOK as it is.
  if (!IniDaten.BHQuarn.ServerData.isEmpty()) {
    try {
      ConnectQuarn();
    } catch (const std::exception& error) {
      ShowError(error);
    }
  }
  InitExportColumns();
  return InitOK;
}

void TdmDaten::ConnectQuarn() {
  // The data reads database;user;password. Each SplitCsvField call takes the next field off this
  // copy, so the three calls have to stay in this order.
  QString rest = IniDaten.BHQuarn.ServerData;
  const QString database = UnquoteCsvValue(SplitCsvField(rest));
  const QString user = UnquoteCsvValue(SplitCsvField(rest));
  QString password = UnquoteCsvValue(SplitCsvField(rest));
  if (password.startsWith(u'#')) {
    password = qdl::unscrambleQuarnPassword(password);
  } else {
    // A password typed into the file in plain text is kept scrambled from now on. The fields go
    // back quoted where they need it, so that they read back as they were.
    IniDaten.BHQuarn.ServerData = QuoteCsvValue(database) + u';' + QuoteCsvValue(user) + u';' +
                                  qdl::scrambleQuarnPassword(password);
    // If the settings cannot be opened, the scrambled form exists only in memory and the
    // connection is tried all the same, with the plain password still in `password`.
    if (OpenIniFiles()) {
      GlobalIniWriteString(QStringLiteral("BHQuarn"), QStringLiteral("ServerData"),
                           IniDaten.BHQuarn.ServerData);
      CloseIniFiles();
    }
  }
  const db::ConnectionParams params =
      SetupConnection(TServerType::stOracle, database, user, password, QString());
  try {
    SQLConnectionQuarn = OpenQuarn(params);
  } catch (const std::exception& error) {
    // The driver's error is replaced by a readable text, which DataModuleCreate shows.
    throw std::runtime_error(
        qdl::quarnOpenErrorText(error, db::isDriverAvailable(params), password).toStdString());
  }
  // Reached only after a successful opening; after an exception the false set by DataModuleCreate
  // stands.
  QuarnConnected = true;
}

void TdmDaten::InitExportColumns() {
  ExportLoaderClass = [] { return std::unique_ptr<TBaseLoader>(std::make_unique<TDBXLoader>()); };
  InitExportWorkers();

  // The currency and account codes come from the settings; as SQL literals they stay values.
  const std::pair<int, QString> address[] = {
      {0, QStringLiteral("ADRESSE.ID AID")},
      {2, QStringLiteral("ADRESSE.VKey ASuchbegriff")},
      {3, QStringLiteral("ADRESSE.Name")},
      {4, QStringLiteral("ADRESSE.Zusatz")},
      {5, QStringLiteral("ADRESSE.Strasse")},
      {6, QStringLiteral("ADRESSE.Hausnummer")},
      {7, QStringLiteral("ADRESSE.Plz")},
      {8, QStringLiteral("ADRESSE.Ort")},
      {9, QStringLiteral("ADRESSE.Provinz")},
      {10, QStringLiteral("LAND.VKEY LAND")},
      {11, QStringLiteral("'IT' as ISOKZ")},
      {12, QStringLiteral("ADRESSE.Piva")},
      {13, QStringLiteral("ADRESSE.Cofi")},
      {14, QStringLiteral("ADRESSE.Telefon")},
      {15, QStringLiteral("ADRESSE.Telefon2 as Tel_mobil")},
      {16, QStringLiteral("ADRESSE.Fax")},
      {17, QStringLiteral("ADRESSE.Email")},
      {18, QStringLiteral("ADRESSE.URL")},
      {19, qdl::quoteSqlValue(IniDaten.BHQuarn.WaehrungKode_Quarn) + QStringLiteral(" Waehrung")},
      {20, QStringLiteral("Sprache.Vkey Sprache")},
      {28, QStringLiteral("ADRESSE.INAKTIV AINAKTIV")},
      {29, QString::fromLatin1(kAddressFrom)},
  };
  // Emptied first, so positions the table leaves out, such as 1 and 21 to 27, keep their default.
  // Position 29 takes the joined tables and not a column.
  AdresseExportMapping = {};
  for (const auto& [position, expression] : address)
    AdresseExportMapping.Item(position) = expression;

  const std::pair<int, QString> customer[] = {
      {0, QStringLiteral("ADRESSE.ID KID")},
      {2, QStringLiteral("Adresse.KUNNUMMER_QUARN KNummer")},
      {5, QStringLiteral("'1111' Kontonummer")},
      {11, QStringLiteral("-1 AnzahlRgKopien")},
      {12, QStringLiteral("-1 Fakturierperiode")},
      {13, QStringLiteral("-1 Rechtsform")},
      {14, QStringLiteral("-1 Herkunft")},
      {15, QStringLiteral("-1 Mwstberechnung")},
      {26, qdl::quoteSqlValue(IniDaten.BHQuarn.KundenkontoKode_Quarn) +
               QStringLiteral(" KForderungskonto")},
      {63, QStringLiteral("ADRESSE.Inaktiv")},
      {64, QStringLiteral("-1 Is_Splitpayment")},
      {69, QString::fromLatin1(kCustomerFrom)},
  };
  // Built like the address mapping, with the joined tables at position 69.
  KundeExportMapping = {};
  for (const auto& [position, expression] : customer)
    KundeExportMapping.Item(position) = expression;

  CopyAddressExportMapping();
}

void TdmDaten::DataModuleDestroy() {
  if (destroyed_) return;
  // Set before the shutdown, so that the destructor does not repeat it after an explicit call,
  // even one that threw.
  destroyed_ = true;
  const std::unique_ptr<TInitDatamodul> initializer = InitializerClass();
  initializer->Shutdown(*this);
}

// The connection pointer is not owned by the result and is null if the link was never opened. The
// two flags tell a link that failed from one that was not set up.
qdl::QuarnLink TdmDaten::QuarnLink() const {
  return qdl::QuarnLink{SQLConnectionQuarn.get(), QuarnConnected,
                        !IniDaten.BHQuarn.ServerData.isEmpty()};
}
