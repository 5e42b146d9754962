#include "TDoraDezStub.h"

#include <QFile>

#include "TestSupport.h"
#include "uXmlDom.h"

namespace couplingtest {

TDoraDezStub::TDoraDezStub(const QString& FixtureFolder, const TTestCa* Ca)
    : TRelayStub(Ca),
      FFolder(FixtureFolder.isEmpty() ? testsupport::FixturePath(QStringLiteral("app/couplings/fixtures/squitxo"))
                                      : FixtureFolder) {}

TDoraDezStub::~TDoraDezStub() { Stop(); }

QString TDoraDezStub::AntwoordNaam(const QString& Message) {
  TXmlDocument doc = TXmlDocument::create();
  if (!doc.loadXML(Message) || doc.documentElement().isNull()) return QString();
  const TXmlNode root = doc.documentElement();
  const QString naam = root.localName();
  auto kind = [&](const QString& Name) {
    const TXmlNode node = root.selectSingleNode(QStringLiteral("*[local-name()='%1']").arg(Name));
    return node.isNull() ? QString() : node.text();
  };
  if (naam == QLatin1String("getZakenLijst"))
    return kind(QStringLiteral("sxoSleutel")).isEmpty() ? QStringLiteral("zakenlijst") : QStringLiteral("zaak");
  if (naam == QLatin1String("getLocatieDossier")) return QStringLiteral("locatiedossier");
  if (naam == QLatin1String("getReferentieTabel"))
    return QStringLiteral("referentietabel-") + kind(QStringLiteral("tabelnaam"));
  return naam;
}

QStringList TDoraDezStub::Berichten() const {
  QStringList berichten;
  for (const TRelayCall& call : Calls()) berichten << call.Message;
  return berichten;
}

TStubAnswer TDoraDezStub::AnswerCall(const TRelayCall& Call) {
  const QString naam = AntwoordNaam(Call.Message);
  const auto gegeven = Antwoorden.find(naam);
  if (gegeven != Antwoorden.end()) return Reply(gegeven->second);
  QFile file(FFolder + QLatin1Char('/') + naam + QStringLiteral(".xml"));
  if (naam.isEmpty() || !file.open(QIODevice::ReadOnly)) return Reply(QStringLiteral("<ok/>"));
  return Reply(QString::fromUtf8(file.readAll()).trimmed());
}

}  // namespace couplingtest
