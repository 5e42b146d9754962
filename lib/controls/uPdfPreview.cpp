/*
 * Shows a PDF through a document and view that Load builds anew each time and Close tears down; a
 * null FDocument means nothing is open.
 */
#include "uPdfPreview.h"

#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

TPdfPreview::TPdfPreview(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

TPdfPreview::~TPdfPreview() { Close(); }

bool TPdfPreview::Load(const QString& FileName) {
  Close();
  FDocument = new QPdfDocument(this);
  if (FDocument->load(FileName) != QPdfDocument::Error::None) {
    Close();
    return false;
  }
  FView = new QPdfView(this);
  FView->setDocument(FDocument);
  FView->setPageMode(QPdfView::PageMode::MultiPage);
  FView->setZoomMode(QPdfView::ZoomMode::FitInView);
  layout()->addWidget(FView);
  FView->setFocus();
  return true;
}

// The view goes first because it still uses the document. Nulling both pointers lets Close run
// again, as Load and the destructor do.
void TPdfPreview::Close() {
  delete FView;
  FView = nullptr;
  if (FDocument) FDocument->close();
  delete FDocument;
  FDocument = nullptr;
}

int TPdfPreview::PageCount() const { return FDocument ? FDocument->pageCount() : 0; }
