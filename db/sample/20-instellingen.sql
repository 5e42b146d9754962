/*
  Sample installation: the settings the sample's steps read. The two model
  folders are filled in by the program when it creates the database (the
  "models" folder beside the program, else the build's). Ids continue the
  switches' blocks below 10000, so that GEBIEDINST keys (area * 10000 +
  setting) stay unique.
*/
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9301, -1, 'kennisbestanden', 'Map met de stapmodellen', '', 'folder');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9302, -1, 'apvbestanden', 'Map met de stapmodellen van de APV', '', 'folder');

/* Registration numbers: the year, the subject number in four digits and a sequence number. */
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9303, -1, 'regnummervoorstel', 'Voorstel registratienummer drank en horeca', '<yyyy>/??', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9304, -1, 'regnummervoorstel_ex', 'Voorstel registratienummer exploitatie', 'EX<yyyy>/??', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9305, -1, 'regnummervoorstel_vt', 'Voorstel registratienummer terrassen', 'VT<yyyy>/??', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9306, -1, 'lengte_registratienummer', 'Aantal cijfers van het subjectnummer in een registratienummer', '4', 'integer');

/* The step frame's switches, off. */
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9307, -1, 'koppeling_stratentabel', 'Adressen opzoeken in de stratentabel', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9308, -1, 'gba_koppeling_aan', 'Personen opzoeken in de persoonsregistratie', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9309, -1, 'eigenaar_dynamisch', 'Wie een stap uitvoert wordt behandelaar van het proces', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9310, -1, 'zakenmagazijn_koppeling', 'Afgehandelde zaken melden aan het zakenmagazijn', 'nee', 'janee');

/* A setting a step model reads through "instellingen": node "dh" is group 2. */
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (2, -1, 'dh', 'Drank en Horeca', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9311, 2, 'beslistermijn_weken', 'Termijn voor het besluit op een aanvraag, in weken', '8', 'integer');
/* The generators continue past the new database's settings too (the map's and Squit XO's, 9401 to 9405). */
ALTER SEQUENCE GEN_INSTELLINGID RESTART WITH 9405;

INSERT INTO GEBIEDINST (GEBIEDINSTID, GEBIEDNR, INSTELLINGNR, WAARDE)
  SELECT 10000 + INSTELLINGID, 1, INSTELLINGID, WAARDE FROM INSTELLING WHERE INSTELLINGID BETWEEN 9301 AND 9311;
ALTER SEQUENCE GEN_GEBIEDINSTID RESTART WITH 19405;
