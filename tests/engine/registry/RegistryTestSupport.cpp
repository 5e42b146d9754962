/*
 * Builds login and case files for the registry tests and runs the fixture around them. The element
 * builders return XML text that LoginXml joins into one document; Load writes it to the temporary
 * folder and has the registry read it from there. The constructor sets the login and ini paths
 * first, so a test can load straight away.
 */
#include "RegistryTestSupport.h"

#include <QFile>
#include <QThread>

#include "TestSupport.h"
#include "qvxmllib.h"
#include "uDataCase.h"
#include "uObjectStream.h"
#include "uStateIOStream.h"

namespace registrytest {

QString ModelElement(const TModelSpec& Spec) {
  return QStringLiteral(
             "<model><id_model>%1</id_model><version>1.7</version><environment>default</environment>"
             "<directory>%2</directory><autogeneratejumplist>yes</autogeneratejumplist><forcerestart>no</forcerestart>"
             "<model_name>%3</model_name><description>%4</description><language>%5</language>"
             "<maintainedby>%6</maintainedby><anonymousaccess/><baseform>basis</baseform><jumplist>sprong</jumplist>"
             "</model>")
      .arg(Spec.ID)
      .arg(XmlEscape(Spec.Directory), XmlEscape(Spec.Name), XmlEscape(Spec.Description), Spec.Language,
           XmlEscape(Spec.MaintainedBy));
}

// Access goes in unescaped because it already holds model_access elements; escaping would turn
// them into plain text.
QString UserElement(const TUserSpec& Spec) {
  return QStringLiteral(
             "<user><id_user>%1</id_user><version>%2</version><username>%3</username><password>%4</password>"
             "<fullname>%5</fullname><role>%6</role><nr_ownedmodels>0</nr_ownedmodels>%7</user>")
      .arg(Spec.ID)
      .arg(Spec.Version, XmlEscape(Spec.UserName), XmlEscape(Spec.Password), XmlEscape(Spec.FullName), Spec.Role,
           Spec.Access);
}

QString AccessElement(int ModelID, bool Access, int Tickets) {
  return QStringLiteral("<model_access><id>%1</id><access>%2</access><tickets>%3</tickets></model_access>")
      .arg(ModelID)
      .arg(Access ? QStringLiteral("yes") : QStringLiteral("no"))
      .arg(Tickets);
}

QString LoginXml(const QStringList& Models, const QStringList& Users, const QString& Other) {
  return QStringLiteral("<userconfig>%1<models>%2</models><users>%3</users></userconfig>")
      .arg(Other, Models.join(QString()), Users.join(QString()));
}

void WriteCaseFile(const QString& FileName, const QString& CaseName, const QString& UserName, const QString& Index,
                   const QString& Technical) {
  TDataCase dataCase;
  dataCase.SetVersion(QStringLiteral("1.0"));
  dataCase.SetName(CaseName);
  dataCase.SetUserName(UserName);
  dataCase.SetIndex(Index);
  dataCase.SetDateEnter(45000.5);
  TStateIOStream stream;
  QByteArray content = stream.CaseContent(&dataCase);
  // The version is replaced in the uncompressed bytes; after CompressBuffer the pattern could no
  // longer be found.
  if (!Technical.isEmpty())
    content.replace(QByteArray("\x06\x03") + kTechnicalVersion, QByteArray("\x06\x03") + Technical.toLatin1());
  QFile file(FileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(CompressBuffer(content));
}

RegistryTest::RegistryTest() : Registry(std::make_unique<TUserManagement>()) {
  Registry->SetLoginFilename(Path(QStringLiteral("login.xml")));
  Registry->SetEngineIniFileName(Path(QStringLiteral("calvane.ini")));
}

RegistryTest::~RegistryTest() = default;

testsupport::TLogCapture& RegistryTest::Log(TLogTypes Types) {
  // The old capture must be destroyed before the new one is made. Assigning directly would run the
  // old destructor last, and that would unhook the new capture from the log.
  FLog.reset();
  FLog = std::make_unique<testsupport::TLogCapture>(Types);
  return *FLog;
}

QString RegistryTest::Path(const QString& Name) const { return Dir.filePath(Name); }

void RegistryTest::WriteFile(const QString& Name, const QString& Text) const {
  QFile file(Path(Name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Text.toUtf8());
}

// A file that cannot be opened reads as an empty string, just like an empty file.
QString RegistryTest::ReadFile(const QString& Name) const {
  QFile file(Path(Name));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void RegistryTest::Load(const QString& Xml, bool AllTheModels) {
  WriteFile(QStringLiteral("login.xml"), Xml);
  Registry->OpenXML(AllTheModels);
}

void RegistryTest::WaitFor(const std::function<bool()>& Condition) {
  testsupport::TTestDeadline deadline(60, QStringLiteral("waiting for the case-list thread"));
  while (!Condition()) QThread::msleep(2);
}

}  // namespace registrytest
