/*
 * Looks up each question by the text of its "zoekwaarde" element: first in the answers set in
 * memory, then in the fixture folder, and last it builds an answer with no person in it. Tests may
 * set answers while the server thread reads them, so the map has its own lock.
 */
#include "TGbaVStub.h"

#include <QFile>

#include "uXmlDom.h"

namespace couplingtest {

TGbaVStub::TGbaVStub(const QString& FixtureFolder, const TTestCa* Ca) : TSoapStub(Ca), FFolder(FixtureFolder) {}

// Stops the server while FAnswers and this class's Answer still exist; the base destructor runs
// too late for that.
TGbaVStub::~TGbaVStub() { Stop(); }

void TGbaVStub::SetAnswer(const QString& BSN, const QByteArray& Bytes) {
  std::lock_guard l(FAnswersLock);
  FAnswers[BSN] = Bytes;
}

// A file that cannot be opened gives the same empty result as an empty file, and Answer treats
// both as no fixture.
QByteArray TGbaVStub::Fixture(const QString& Name) const {
  QFile file(FFolder + QLatin1Char('/') + Name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Nothing is escaped, so Categorieen goes in as markup and the other texts must be valid XML
// content already. One arg call fills all four, so a "%1" inside a text is not replaced again.
QByteArray TGbaVStub::Antwoord(const QString& Code, const QString& Letter, const QString& Omschrijving,
                               const QString& Categorieen) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
             "  <soap:Body>\n"
             "    <vraagResponse xmlns=\"http://www.bprbzk.nl/GBA/LRDPlus/version1.1\">\n"
             "      <vraagReturn>\n"
             "        <resultaat><code>%1</code><letter>%2</letter><omschrijving>%3</omschrijving>"
             "<referentie>1</referentie></resultaat>\n"
             "        <persoonslijsten><item><categoriestapels>%4</categoriestapels></item></persoonslijsten>\n"
             "      </vraagReturn>\n"
             "    </vraagResponse>\n"
             "  </soap:Body>\n"
             "</soap:Envelope>\n")
      .arg(Code, Letter, Omschrijving, Categorieen)
      .toUtf8();
}

TStubAnswer TGbaVStub::Answer(const TStubRequest& Request) {
  TXmlDocument doc = TXmlDocument::create();
  doc.loadXML(Request.Text());
  const QString bsn = doc.selectSingleNode(QStringLiteral("//*[local-name()='zoekwaarde']")).text();
  {
    std::lock_guard l(FAnswersLock);
    if (auto it = FAnswers.find(bsn); it != FAnswers.end()) return TStubAnswer::Xml(it->second);
  }
  // Without a BSN the folder is not searched, as the name would be just ".xml".
  const QByteArray fixture = bsn.isEmpty() ? QByteArray() : Fixture(bsn + QStringLiteral(".xml"));
  return TStubAnswer::Xml(fixture.isEmpty() ? Antwoord(QStringLiteral("0"), QString(), QStringLiteral("Aantal: 0."))
                                            : fixture);
}

}  // namespace couplingtest
