#pragma once

// What the official enters on a case, of every kind the screens make: the
// table, its column naming the case, and an insert of one row naming case %1.
namespace apptest {

struct TZaakGegeven {
  const char* tabel;
  const char* kolom;
  const char* rij;
};

inline constexpr TZaakGegeven kZaakGegevens[] = {
    {"leges", "zaaknr", "insert into leges (legesid, zaaknr, waarde) values (gen_id(gen_legesid, 1), %1, 7700)"},
    {"evenement", "zaaknr", "insert into evenement (evenementid, zaaknr) values (gen_id(gen_evenementid, 1), %1)"},
    {"ontheffing", "zaaknr", "insert into ontheffing (ontheffingid, zaaknr) values (gen_id(gen_ontheffingid, 1), %1)"},
    {"document", "zaaknr", "insert into document (documentid, zaaknr) values (gen_id(gen_documentid, 1), %1)"},
    {"ges_vergunning", "zaaknr",
     "insert into ges_vergunning (ges_vergunningid, zaaknr) values (gen_id(gen_gesvergunningid, 1), %1)"},
    {"zaak", "hoofdzaaknr", "insert into zaak (zaakid, subjectnr, hoofdzaaknr) values (gen_id(gen_zaakid, 1), 0, %1)"},
};

}  // namespace apptest
