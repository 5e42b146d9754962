#pragma once
// A PDF shown in a widget, one document at a time. Closing it lets go of
// the file, so the caller can copy or move it afterwards.
#include <QString>
#include <QWidget>

class QPdfDocument;
class QPdfView;

class TPdfPreview : public QWidget {
  Q_OBJECT

 public:
  explicit TPdfPreview(QWidget* parent = nullptr);
  ~TPdfPreview() override;

  // Shows the file; false (and nothing shown) when it cannot be read as a
  // PDF.
  bool Load(const QString& FileName);
  // Closes the document and frees the viewer.
  void Close();
  bool IsOpen() const { return FDocument != nullptr; }
  int PageCount() const;

 private:
  QPdfDocument* FDocument = nullptr;
  QPdfView* FView = nullptr;
};
