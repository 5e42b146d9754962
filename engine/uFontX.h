#pragma once
// A font style of a model: a named font that screen interfaces refer to by
// its Index. Plain data; the interview screens turn it into a real font.
#include <QString>

class TFontX {
 public:
  TFontX() = default;

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& value) { FCaption = value; }
  int Index() const { return FIndex; }
  void SetIndex(int value) { FIndex = value; }
  const QString& FontName() const { return FFontName; }
  void SetFontName(const QString& value) { FFontName = value; }
  // Size in points.
  int Size() const { return FSize; }
  void SetSize(int value) { FSize = value; }
  bool Bold() const { return FBold; }
  void SetBold(bool value) { FBold = value; }
  bool Italic() const { return FItalic; }
  void SetItalic(bool value) { FItalic = value; }
  bool Underline() const { return FUnderline; }
  void SetUnderline(bool value) { FUnderline = value; }
  // Red in the lowest byte, then green, then blue.
  int Color() const { return FColor; }
  void SetColor(int value) { FColor = value; }
  int FontHeight() const { return FFontHeight; }
  void SetFontHeight(int value) { FFontHeight = value; }

 private:
  QString FCaption;
  int FIndex = -1;
  QString FFontName;
  int FSize = 8;
  bool FBold = false;
  bool FItalic = false;
  bool FUnderline = false;
  int FColor = 0;
  int FFontHeight = 0;
};
