// The preview of the mail room's dialog: a PDF and pictures are shown
// from the preview folder, every other file (and a document that could not
// be fetched) shows the empty page; a missing preview folder is reported.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "VerseonTest.h"

using namespace couplingtest;

namespace {

// Draws one line of text on a real PDF held in memory, so the bytes open as a document and start
// with "%PDF", which the first test checks on the stored file.
QByteArray Pdf() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner block matters: the painter is destroyed first and then the writer, which finishes
    // the document. Reading the buffer before that would give an incomplete PDF.
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 24));
    painter.drawText(QRect(0, 0, writer.width(), writer.height() / 4), Qt::AlignCenter,
                     QStringLiteral("Aanvraag exploitatievergunning"));
  }
  return buffer.data();
}

QByteArray Plaatje(const char* Formaat) {
  QImage image(120, 80, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, Formaat);
  return buffer.data();
}

// Each pair becomes one ns:Document, the name in EDMSOmschrijving and the id in DocKenmerkProduct,
// in list order. Both go in without XML escaping, so names here must not hold & or <.
QByteArray BerichtMet(const QList<QPair<QString, QString>>& Documenten) {
  QString documenten;
  for (const auto& [naam, id] : Documenten)
    documenten += QStringLiteral("<ns:Document><ns:EDMSOmschrijving>%1</ns:EDMSOmschrijving><ns:DocKenmerkProduct>%2"
                                 "</ns:DocKenmerkProduct></ns:Document>")
                      .arg(naam, id);
  // One arg call fills all three places at once, so a percent sign inside the documents is not
  // taken for a placeholder.
  return QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"%1\" xmlns:ns=\"%2\"><soapenv:Body><ns:OpvragenZaakResponse>"
                        "<ns:OpvragenZaakResult><ns:EDMSIdentificatie>VZ-9</ns:EDMSIdentificatie><ns:RolNamens><ns:NAW>"
                        "<ns:NAWVolledigeNaam>Cafe De Hoek</ns:NAWVolledigeNaam><ns:NAWToeStraat>Markt</ns:NAWToeStraat>"
                        "<ns:NAWToeHuisnummer>1</ns:NAWToeHuisnummer></ns:NAW></ns:RolNamens><ns:RolDocumenten>%3"
                        "</ns:RolDocumenten></ns:OpvragenZaakResult></ns:OpvragenZaakResponse></soapenv:Body>"
                        "</soapenv:Envelope>")
      .arg(SoapEnvelopeNamespace, VerseonNamespace, documenten)
      .toUtf8();
}

class VerseonVoorbeeldTest : public VerseonTest {
 protected:
  // Shows the dialog, runs Inside and cancels.
  void Toon(const QString& Pad, const std::function<void()>& Inside) {
    // Queued before OpenZaak because that call does not return while the dialog is open. The timer
    // fires from the dialog's own event loop, and the click on cancel afterwards lets OpenZaak
    // return -1.
    QTimer::singleShot(0, FForm.get(), [this, Inside] {
      Inside();
      FForm->cmdAnnuleren->click();
    });
    int s = -1;
    int p = -1;
    int z = -1;
    EXPECT_EQ(FForm->OpenZaak(Pad, s, p, z), -1);
  }
};

TEST_F(VerseonVoorbeeldTest, APdfAndPicturesAreShownAndOtherFilesGiveTheEmptyPage) {
  Exec(QStringLiteral("insert into step (stepid, code, description) values (901, 's1', 'Aanvraag')"));
  Exec(QStringLiteral("insert into edge (edgeid, procestypenr, startstepnr, endstepnr, code, groep, copyproc) values "
                      "(802, 3, NULL, 901, 'edge_ex_start', 0, 0)"));
  // VD-5 is not added, which makes weg.pdf the document that cannot be fetched. VD-6 can be
  // fetched, but its bytes are no PDF despite the name it gets below.
  FStub.AddDocument(QStringLiteral("VD-1"), {QStringLiteral("VZ-9"), QString(), Pdf()});
  FStub.AddDocument(QStringLiteral("VD-2"), {QStringLiteral("VZ-9"), QString(), Plaatje("JPG")});
  FStub.AddDocument(QStringLiteral("VD-3"), {QStringLiteral("VZ-9"), QString(), Plaatje("PNG")});
  FStub.AddDocument(QStringLiteral("VD-4"), {QStringLiteral("VZ-9"), QString(), "PCX-bytes"});
  FStub.AddDocument(QStringLiteral("VD-6"), {QStringLiteral("VZ-9"), QString(), "geen pdf"});
  const QString pad = VerseonTest::Bericht(
      QStringLiteral("een.xml"),
      BerichtMet({{QStringLiteral("aanvraag.pdf"), QStringLiteral("VD-1")},
               {QStringLiteral("foto.jpg"), QStringLiteral("VD-2")},
               {QStringLiteral("plaatje.png"), QStringLiteral("VD-3")},
               {QStringLiteral("oud.pcx"), QStringLiteral("VD-4")},
               {QStringLiteral("weg.pdf"), QStringLiteral("VD-5")},
               {QStringLiteral("kapot.pdf"), QStringLiteral("VD-6")},
               {QStringLiteral("..\\..\\buiten.jpg"), QStringLiteral("VD-2")}}));
  QStringList paginas;
  Toon(pad, [&] {
    // The first document is already selected when the dialog opens, so its page is noted here and
    // the loop below starts at 1.
    paginas << FForm->CurrentPreviewPage()->objectName();
    EXPECT_NE(FForm->FPDF, nullptr);
    FForm->show();
    FForm->resize(1000, 700);
    // The viewer renders its pages on a thread of its own.
    QElapsedTimer wacht;
    // Events are handled for the full 1.5 seconds, so that the rendered pages can reach the window
    // before it is grabbed.
    wacht.start();
    while (wacht.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Saving an image does not create folders, so the output folder has to exist first.
    QDir().mkpath(testsupport::BuildDir());
    EXPECT_TRUE(FForm->grab().save(QDir(testsupport::BuildDir()).filePath(QStringLiteral("verseon-postkamer.png"))));
    for (int i = 1; i < FForm->cbxGeselecteerdDocument->count(); ++i) {
      FForm->cbxGeselecteerdDocument->setCurrentIndex(i);
      paginas << FForm->CurrentPreviewPage()->objectName();
    }
    // The last PDF was let go of.
    EXPECT_EQ(FForm->FPDF, nullptr);
  });
  // In the order of the message: only aanvraag.pdf gives tabPDF, and foto.jpg and buiten.jpg give
  // tabPicture. plaatje.png ends on tabEmpty although its bytes are a valid image, as do oud.pcx,
  // weg.pdf and kapot.pdf.
  EXPECT_EQ(paginas, (QStringList{QStringLiteral("tabPDF"), QStringLiteral("tabPicture"), QStringLiteral("tabEmpty"),
                                  QStringLiteral("tabEmpty"), QStringLiteral("tabEmpty"), QStringLiteral("tabEmpty"),
                                  QStringLiteral("tabPicture")}));
  const QDir temp(FDir.filePath(QStringLiteral("temp")));
  EXPECT_TRUE(ReadTestFile(temp.filePath(QStringLiteral("aanvraag.pdf"))).startsWith("%PDF"));
  // Of "..\..\buiten.jpg" only the last part is kept as the file name, so the picture lands inside
  // the preview folder.
  EXPECT_TRUE(QFileInfo::exists(temp.filePath(QStringLiteral("buiten.jpg"))));
  // A failed fetch leaves no file behind, not even an empty one.
  EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("weg.pdf"))));
  EXPECT_FALSE(QFileInfo::exists(FDir.filePath(QStringLiteral("buiten.jpg"))));
  // Nothing is left open after the dialog.
  EXPECT_EQ(FForm->FPDF, nullptr);
}

TEST_F(VerseonVoorbeeldTest, AMissingPreviewFolderIsReported) {
  // This path is only put in the setting; the folder is never made.
  const QString weg = FDir.filePath(QStringLiteral("geen"));
  SetSetting(QStringLiteral("verseon_temp_folder"), weg);
  const QString pad =
      VerseonTest::Bericht(QStringLiteral("een.xml"), BerichtMet({{QStringLiteral("a.pdf"), QStringLiteral("VD-1")}}));
  QString pagina;
  Toon(pad, [&] { pagina = FForm->CurrentPreviewPage()->objectName(); });
  EXPECT_EQ(pagina, QStringLiteral("tabEmpty"));
  // An assert, since last() on an empty list is not allowed.
  ASSERT_FALSE(FNotes->Messages.isEmpty());
  EXPECT_EQ(FNotes->Messages.last().Text,
            QStringLiteral("Directory %1/ niet gevonden, stel de juiste temp directory in bij de instellingen "
                           "('programma', 'temp directory'")
                .arg(weg));
  // The folder is checked before anything is fetched: VD-1 is listed in the message, yet the stub
  // gets no request.
  EXPECT_EQ(FStub.RequestCount(), 0);
}

}  // namespace
