/*
 * Replies to a SOAP request with a confirmation, stored bytes or an answer without a person.
 * Answer parses the request, looks first for a notification and then for a BSN, where bytes from
 * SetAnswer go before a file in the folder. The generated messages share one envelope text, and a
 * lock guards the map that SetAnswer writes and Answer reads.
 */
#include "TStufBgStub.h"

#include <QFile>

#include "uXmlDom.h"

namespace couplingtest {

namespace {

// %1 names the message element in its opening and closing tag, %2 is the message code, %3 extra
// header content and %4 the body. Callers fill all four in one arg call, so a percent sign with a
// digit inside a value is not taken for a placeholder.
const QString kEnvelope = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
    "  <soap:Body>\n"
    "    <BG:%1 xmlns:BG=\"http://www.egem.nl/StUF/sector/bg/0204\" xmlns:StUF=\"http://www.egem.nl/StUF/StUF0204\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "      <StUF:stuurgegevens>\n"
    "        <StUF:berichtsoort>%2</StUF:berichtsoort>\n"
    "        <StUF:entiteittype>PRS</StUF:entiteittype>\n"
    "        <StUF:sectormodel>BG</StUF:sectormodel>\n"
    "        <StUF:versieStUF>0204</StUF:versieStUF>\n"
    "        <StUF:versieSectormodel>0204</StUF:versieSectormodel>\n"
    "        <StUF:zender><StUF:applicatie>REGISTER</StUF:applicatie></StUF:zender>\n"
    "        <StUF:ontvanger><StUF:applicatie>CALVANE</StUF:applicatie></StUF:ontvanger>\n"
    "        <StUF:referentienummer>R1</StUF:referentienummer>\n"
    "        <StUF:tijdstipBericht>2024030514070900</StUF:tijdstipBericht>\n"
    "        %3\n"
    "      </StUF:stuurgegevens>\n"
    "%4"
    "    </BG:%1>\n"
    "  </soap:Body>\n"
    "</soap:Envelope>\n");

}  // namespace

TStufBgStub::TStufBgStub(const QString& FixtureFolder) : FFolder(FixtureFolder) {}

void TStufBgStub::SetAnswer(const QString& BSN, const QByteArray& Bytes) {
  std::lock_guard l(FAnswersLock);
  FAnswers[BSN] = Bytes;
}

QByteArray TStufBgStub::Fixture(const QString& Name) const {
  QFile file(FFolder + QLatin1Char('/') + Name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// BodyContent goes in unescaped, so it must be well-formed XML; the prefixes BG, StUF and xsi are
// declared around it.
QByteArray TStufBgStub::SynchroonAntwoord(const QString& BodyContent) {
  return kEnvelope
      .arg(QStringLiteral("synchroonAntwoordBericht"), QStringLiteral("La01"),
           QStringLiteral("<StUF:antwoord><StUF:crossRefNummer>R0</StUF:crossRefNummer></StUF:antwoord>"),
           QStringLiteral("      <BG:body>\n%1      </BG:body>\n").arg(BodyContent))
      .toUtf8();
}

TStubAnswer TStufBgStub::Answer(const TStubRequest& Request) {
  TXmlDocument doc = TXmlDocument::create();
  doc.loadXML(Request.Text());
  // local-name() finds the element whatever prefix the sender chose.
  if (!doc.selectSingleNode(QStringLiteral("//*[local-name()='kennisgevingsBericht']")).isNull())
    return TStubAnswer::Xml(
        kEnvelope
            .arg(QStringLiteral("bevestigingsBericht"), QStringLiteral("Bv01"),
                 QStringLiteral("<StUF:bevestiging><StUF:crossRefNummer>R0</StUF:crossRefNummer></StUF:bevestiging>"),
                 QString())
            .toUtf8());
  const QString bsn = doc.selectSingleNode(QStringLiteral("//*[local-name()='bsn-nummer']")).text();
  {
    std::lock_guard l(FAnswersLock);
    if (auto it = FAnswers.find(bsn); it != FAnswers.end()) return TStubAnswer::Xml(it->second);
  }
  // Without a BSN no file is looked up, and an unreadable or empty file counts as no person found.
  const QByteArray fixture = bsn.isEmpty() ? QByteArray() : Fixture(bsn + QStringLiteral(".xml"));
  return TStubAnswer::Xml(fixture.isEmpty() ? SynchroonAntwoord(QString()) : fixture);
}

}  // namespace couplingtest
