// The person document as its readers see it, and the StUF date texts.
#include <gtest/gtest.h>

#include "CouplingDbTest.h"
#include "uCompat.h"
#include "uPersonDocument.h"
#include "uStUFbgLib.h"

TEST(PersonDocumentTest, ReadersFindFoundDeceasedAndOrigin) {
  struct Case {
    QString Xml;
    bool Found;
    bool Deceased;
    bool FromGbaV;
  };
  const Case cases[] = {
      {QStringLiteral("<person/>"), false, false, false},
      {QStringLiteral("geen xml"), false, false, false},
      {QStringLiteral("<person><sofinummer></sofinummer><datumOverlijden>45000</datumOverlijden></person>"), false, true,
       false},
      {QStringLiteral("<person><sofinummer>123456782</sofinummer><datumOverlijden>0</datumOverlijden>"
                      "<uitgbav>true</uitgbav></person>"),
       true, false, true},
      {QStringLiteral("<person><sofinummer>123456782</sofinummer><datumOverlijden>2024-03-05+01:00</datumOverlijden>"
                      "<uitgbav>TRUE</uitgbav></person>"),
       true, true, false},
      {QStringLiteral("<person><sofinummer>1</sofinummer><datumOverlijden>onbekend</datumOverlijden></person>"), true,
       false, false},
  };
  for (const Case& c : cases) {
    const TPersonDocument person = TPersonDocument::FromXml(c.Xml);
    EXPECT_EQ(person.Gevonden(), c.Found) << c.Xml.toStdString();
    EXPECT_EQ(person.Overleden(), c.Deceased) << c.Xml.toStdString();
    EXPECT_EQ(person.UitGbaV(), c.FromGbaV) << c.Xml.toStdString();
  }
  EXPECT_EQ(TPersonDocument::FromXml(QStringLiteral("<person><geboortedatum>1970-01-01</geboortedatum></person>"))
                .DateItem(QStringLiteral("geboortedatum")),
            25569);
}

TEST(PersonDocumentTest, WritersEscapeTextsAndWriteDatesAsDayNumbers) {
  TPersonDocument person;
  EXPECT_EQ(person.Xml(), QStringLiteral("<person/>"));
  person.Add(QStringLiteral("geslachtsnaam"), QStringLiteral("Dijk & <Zn>"));
  person.AddDate(QStringLiteral("geboortedatum"), EncodeDate(1970, 1, 1));
  person.AddDate(QStringLiteral("datumOverlijden"), 0);
  EXPECT_EQ(person.Xml(), QStringLiteral("<person><geslachtsnaam>Dijk &amp; &lt;Zn&gt;</geslachtsnaam>"
                                         "<geboortedatum>25569</geboortedatum><datumOverlijden>0</datumOverlijden></person>"));
  const TPersonDocument read = TPersonDocument::FromXml(person.Xml());
  EXPECT_EQ(read.Item(QStringLiteral("geslachtsnaam")), QStringLiteral("Dijk & <Zn>"));
  EXPECT_EQ(read.Item(QStringLiteral("voornamen")), QString());
}

TEST(StUFDateTest, DatesAreWrittenWithOrWithoutTheMoment) {
  const TDateTime moment = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 123);
  EXPECT_EQ(DatumNaarStUF(false, moment), QStringLiteral("20240305"));
  EXPECT_EQ(DatumNaarStUF(true, moment), QStringLiteral("2024030514070912"));
  EXPECT_EQ(StUFNaarDatum(QString()), 0);
  EXPECT_EQ(StUFNaarDatum(QStringLiteral("20240305")), EncodeDate(2024, 3, 5));
  EXPECT_THROW(StUFNaarDatum(QStringLiteral("20241305")), EConvertError);
}
