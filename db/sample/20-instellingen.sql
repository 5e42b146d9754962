/*
  Sample installation: the setting the sample's decision step reads through
  its group. The two model folders, which every new database has, are filled
  in by the program when it creates the database (the "models" folder beside
  the program, else the build's). Ids continue the switches' blocks below
  10000, so that GEBIEDINST keys (area * 10000 + setting) stay unique.
*/
/* Registration numbers: the year, the subject number in four digits and a sequence number. */
UPDATE INSTELLING SET WAARDE = '<yyyy>/??' WHERE NAAM = 'regnummervoorstel';
UPDATE INSTELLING SET WAARDE = 'EX<yyyy>/??' WHERE NAAM = 'regnummervoorstel_ex';
UPDATE INSTELLING SET WAARDE = 'VT<yyyy>/??' WHERE NAAM = 'regnummervoorstel_vt';
UPDATE INSTELLING SET WAARDE = '4' WHERE NAAM = 'lengte_registratienummer';
UPDATE GEBIEDINST SET WAARDE = (SELECT WAARDE FROM INSTELLING WHERE INSTELLINGID = INSTELLINGNR)
  WHERE GEBIEDNR = 1 AND INSTELLINGNR IN (9303, 9304, 9305, 9306);

/* A setting a step model reads through "instellingen": node "dh" is group 2. */
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (2, -1, 'dh', 'Drank en Horeca', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9311, 2, 'beslistermijn_weken', 'Termijn voor het besluit op een aanvraag, in weken', '8', 'integer');
/* The generators continue past the new database's settings too (the map's and Squit XO's, 9401 to 9405, and the couplings' limits, 9406 and 9407). */
ALTER SEQUENCE GEN_INSTELLINGID RESTART WITH 9407;

INSERT INTO GEBIEDINST (GEBIEDINSTID, GEBIEDNR, INSTELLINGNR, WAARDE)
  SELECT 10000 + INSTELLINGID, 1, INSTELLINGID, WAARDE FROM INSTELLING WHERE INSTELLINGID = 9311;
ALTER SEQUENCE GEN_GEBIEDINSTID RESTART WITH 19407;
