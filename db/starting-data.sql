/*
  What a new Calvane installation starts from besides the program's own rows
  (initial-data.sql): the workflow roles, the business forms, subject types,
  company types and legal forms of the company entry, and the process models
  of four product types with their trays and rights. The first start runs it
  on every new database, with or without the sample; the municipality adapts
  these rows to its own practice afterwards.

  A process model is data: its steps (STEP, each naming the step model in
  the models folder that performs it), the edges between them (EDGE), the
  trays its open edges show in (EDGESTATELIST) and the roles that may
  perform them (EDGEWFROLE). The program has no editor for them; further
  models are added in the same form as the ones below.
*/

/*
  Workflow roles: the departments dialog's role boxes carry these ids, so
  the names are the boxes' captions.
*/
INSERT INTO WFROLE (WFROLEID, DESCRIPTION) VALUES (1, 'Intake');
INSERT INTO WFROLE (WFROLEID, DESCRIPTION) VALUES (2, 'Administratie');
INSERT INTO WFROLE (WFROLEID, DESCRIPTION) VALUES (3, 'Controle inrichtingseisen');
INSERT INTO WFROLE (WFROLEID, DESCRIPTION) VALUES (4, 'Controle leidinggevenden');
INSERT INTO WFROLE (WFROLEID, DESCRIPTION) VALUES (5, 'Controle');
INSERT INTO WFROLE (WFROLEID, DESCRIPTION) VALUES (6, 'Besluit');
INSERT INTO WFROLE (WFROLEID, DESCRIPTION) VALUES (7, 'Bibob');
INSERT INTO WFROLE (WFROLEID, DESCRIPTION) VALUES (8, 'Handhaving');
INSERT INTO WFROLE (WFROLEID, DESCRIPTION) VALUES (9, 'Eindcontrole');
INSERT INTO WFROLE (WFROLEID, DESCRIPTION) VALUES (10, 'Financieel');
ALTER SEQUENCE GEN_WFROLEID RESTART WITH 10;

/*
  Business forms, by the numbers the program gives them: the control
  periods, the serving-hours page (form 3) and the search screen's list
  read them.
*/
INSERT INTO ONDERNEMINGSVORM (ONDERNEMINGSVORMID, BESCHRIJVING) VALUES (1, 'Commerciele horecaonderneming');
INSERT INTO ONDERNEMINGSVORM (ONDERNEMINGSVORMID, BESCHRIJVING) VALUES (2, 'Slijterij');
INSERT INTO ONDERNEMINGSVORM (ONDERNEMINGSVORMID, BESCHRIJVING) VALUES (3, 'Paracommerciele instelling');
INSERT INTO ONDERNEMINGSVORM (ONDERNEMINGSVORMID, BESCHRIJVING) VALUES (4, 'Alcoholvrij');
ALTER SEQUENCE GEN_ONDERNEMINGSVORMID RESTART WITH 4;

/*
  Subject types: a company subject's type is its business form, by number
  and name; a person subject is of type 5.
*/
INSERT INTO SUBJECTTYPE (SUBJECTTYPEID, BESCHRIJVING) VALUES (1, 'Commerciele horecaonderneming');
INSERT INTO SUBJECTTYPE (SUBJECTTYPEID, BESCHRIJVING) VALUES (2, 'Slijterij');
INSERT INTO SUBJECTTYPE (SUBJECTTYPEID, BESCHRIJVING) VALUES (3, 'Paracommerciele instelling');
INSERT INTO SUBJECTTYPE (SUBJECTTYPEID, BESCHRIJVING) VALUES (4, 'Alcoholvrij');
INSERT INTO SUBJECTTYPE (SUBJECTTYPEID, BESCHRIJVING) VALUES (5, 'Persoon');
ALTER SEQUENCE GEN_SUBJECTTYPEID RESTART WITH 5;

/* Company types; 4 is what the program takes when it knows none. */
INSERT INTO ONDERNEMINGSTYPE (ONDERNEMINGSTYPEID, BESCHRIJVING) VALUES (1, 'Café');
INSERT INTO ONDERNEMINGSTYPE (ONDERNEMINGSTYPEID, BESCHRIJVING) VALUES (2, 'Restaurant');
INSERT INTO ONDERNEMINGSTYPE (ONDERNEMINGSTYPEID, BESCHRIJVING) VALUES (3, 'Hotel');
INSERT INTO ONDERNEMINGSTYPE (ONDERNEMINGSTYPEID, BESCHRIJVING) VALUES (4, 'Onbekend');
INSERT INTO ONDERNEMINGSTYPE (ONDERNEMINGSTYPEID, BESCHRIJVING) VALUES (5, 'Cafetaria');
INSERT INTO ONDERNEMINGSTYPE (ONDERNEMINGSTYPEID, BESCHRIJVING) VALUES (6, 'Lunchroom');
INSERT INTO ONDERNEMINGSTYPE (ONDERNEMINGSTYPEID, BESCHRIJVING) VALUES (7, 'Discotheek');
INSERT INTO ONDERNEMINGSTYPE (ONDERNEMINGSTYPEID, BESCHRIJVING) VALUES (8, 'Zalencentrum');
INSERT INTO ONDERNEMINGSTYPE (ONDERNEMINGSTYPEID, BESCHRIJVING) VALUES (9, 'Sportkantine');
INSERT INTO ONDERNEMINGSTYPE (ONDERNEMINGSTYPEID, BESCHRIJVING) VALUES (10, 'Overig');
ALTER SEQUENCE GEN_ONDERNEMINGSTYPEID RESTART WITH 10;

/*
  Legal forms in the order of the search screen's list (its item index is
  the id); 1 is what the program takes when it knows none, and letters
  address forms 2 and 3 as natural persons. Id 12 is never listed, so it is
  left free.
*/
INSERT INTO RECHTSVORM (RECHTSVORMID, BESCHRIJVING) VALUES (1, 'Onbekend');
INSERT INTO RECHTSVORM (RECHTSVORMID, BESCHRIJVING) VALUES (2, 'Eenmanszaak');
INSERT INTO RECHTSVORM (RECHTSVORMID, BESCHRIJVING) VALUES (3, 'Vennootschap onder firma');
INSERT INTO RECHTSVORM (RECHTSVORMID, BESCHRIJVING) VALUES (4, 'Besloten vennootschap');
INSERT INTO RECHTSVORM (RECHTSVORMID, BESCHRIJVING) VALUES (5, 'Naamloze vennootschap');
INSERT INTO RECHTSVORM (RECHTSVORMID, BESCHRIJVING) VALUES (6, 'Commanditaire vennootschap');
INSERT INTO RECHTSVORM (RECHTSVORMID, BESCHRIJVING) VALUES (7, 'Stichting');
INSERT INTO RECHTSVORM (RECHTSVORMID, BESCHRIJVING) VALUES (8, 'Vereniging');
INSERT INTO RECHTSVORM (RECHTSVORMID, BESCHRIJVING) VALUES (9, 'Coöperatie');
ALTER SEQUENCE GEN_RECHTSVORMID RESTART WITH 9;

/*
  The process models of four product types. Each has a rights key of its
  own ("<code>.mdlwf", the same on all its steps), a start edge
  "edge_<code>_<step>" and edges "<code>_<from>-<to>". The step models named
  in STEP.MODEL are compiled from db/models into the models folder.

    dh1  Drank en Horeca (1)   ex1  Exploitatie (3)
    vt1  Terrasvergunning (4)  ev1  Evenementen (22, for persons too)
    1a  the application is registered              (model aanvraag, for an
                                                    event evenement; result ja)
    5a  the application is judged                  (model beoordelen, ja or nee)
    5b  the decision                                (model besluit, done)
    1a -> 5a on ja, 5a -> 5b on ja, 5a -> 5a on nee (a request for more)

  The intake's first-step edges of types 1 and 3 (iadr1_0-1a, iaex1_0-1a)
  lead into step 5a; only a restart of a process takes them. The intake's own
  start edges are left out, so the intake screen stays off.
*/
INSERT INTO STEP (STEPID, CODE, DESCRIPTION, MODEL, WORKFLOW) VALUES (101, 'dh1_1a', 'Aanvraag drank- en horecavergunning', 'aanvraag', 'dh1.mdlwf');
INSERT INTO STEP (STEPID, CODE, DESCRIPTION, MODEL, WORKFLOW) VALUES (102, 'dh1_5a', 'Aanvraag beoordelen', 'beoordelen', 'dh1.mdlwf');
INSERT INTO STEP (STEPID, CODE, DESCRIPTION, MODEL, WORKFLOW) VALUES (103, 'dh1_5b', 'Besluit drank- en horecavergunning', 'besluit', 'dh1.mdlwf');
INSERT INTO STEP (STEPID, CODE, DESCRIPTION, MODEL, WORKFLOW) VALUES (301, 'ex1_1a', 'Aanvraag exploitatievergunning', 'aanvraag', 'ex1.mdlwf');
INSERT INTO STEP (STEPID, CODE, DESCRIPTION, MODEL, WORKFLOW) VALUES (302, 'ex1_5a', 'Exploitatieaanvraag beoordelen', 'beoordelen', 'ex1.mdlwf');
INSERT INTO STEP (STEPID, CODE, DESCRIPTION, MODEL, WORKFLOW) VALUES (303, 'ex1_5b', 'Besluit exploitatievergunning', 'besluit', 'ex1.mdlwf');
INSERT INTO STEP (STEPID, CODE, DESCRIPTION, MODEL, WORKFLOW) VALUES (401, 'vt1_1a', 'Aanvraag terrasvergunning', 'aanvraag', 'vt1.mdlwf');
INSERT INTO STEP (STEPID, CODE, DESCRIPTION, MODEL, WORKFLOW) VALUES (402, 'vt1_5a', 'Terrasaanvraag beoordelen', 'beoordelen', 'vt1.mdlwf');
INSERT INTO STEP (STEPID, CODE, DESCRIPTION, MODEL, WORKFLOW) VALUES (403, 'vt1_5b', 'Besluit terrasvergunning', 'besluit', 'vt1.mdlwf');
INSERT INTO STEP (STEPID, CODE, DESCRIPTION, MODEL, WORKFLOW) VALUES (2201, 'ev1_1a', 'Aanvraag evenementenvergunning', 'evenement', 'ev1.mdlwf');
INSERT INTO STEP (STEPID, CODE, DESCRIPTION, MODEL, WORKFLOW) VALUES (2202, 'ev1_5a', 'Evenementaanvraag beoordelen', 'beoordelen', 'ev1.mdlwf');
INSERT INTO STEP (STEPID, CODE, DESCRIPTION, MODEL, WORKFLOW) VALUES (2203, 'ev1_5b', 'Besluit evenementenvergunning', 'besluit', 'ev1.mdlwf');
ALTER SEQUENCE GEN_STEPID RESTART WITH 2203;

/* The rights keys, so that user administration can hand them out; the administrator holds them. */
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('dh1.mdlwf', 'Proces drank- en horecavergunning');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ex1.mdlwf', 'Proces exploitatievergunning');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('vt1.mdlwf', 'Proces terrasvergunning');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ev1.mdlwf', 'Proces evenementenvergunning');
INSERT INTO GEBRUIKERRECHTEN (GEBRUIKERNR, ONDERDEELNR, STATUS) SELECT 1, ONDERDEELID, 1 FROM ONDERDEEL WHERE ONDERDEELID LIKE '%.mdlwf';

/* Edges; DEADLINE in days from the moment the edge opens. */
INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (1001, 1, NULL, 101, 'edge_dh1_1a', NULL, NULL, 0, 0, NULL);
INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (1002, 1, 101, 102, 'dh1_1a-5a', 14, 'ja', 0, 0, NULL);
INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (1003, 1, 102, 103, 'dh1_5a-5b', 7, 'ja', 0, 0, NULL);
INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (1004, 1, 102, 102, 'dh1_5a-5a', 14, 'nee', 0, 0, NULL);
INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (1005, 1, 101, 102, 'iadr1_0-1a', 14, 'intake', 0, 0, NULL);

INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (3001, 3, NULL, 301, 'edge_ex1_1a', NULL, NULL, 0, 0, NULL);
INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (3002, 3, 301, 302, 'ex1_1a-5a', 14, 'ja', 0, 0, NULL);
INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (3003, 3, 302, 303, 'ex1_5a-5b', 7, 'ja', 0, 0, NULL);
INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (3004, 3, 302, 302, 'ex1_5a-5a', 14, 'nee', 0, 0, NULL);
INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (3005, 3, 301, 302, 'iaex1_0-1a', 14, 'intake', 0, 0, NULL);

INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (4001, 4, NULL, 401, 'edge_vt1_1a', NULL, NULL, 0, 0, NULL);
INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (4002, 4, 401, 402, 'vt1_1a-5a', 14, 'ja', 0, 0, NULL);
INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (4003, 4, 402, 403, 'vt1_5a-5b', 7, 'ja', 0, 0, NULL);
INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (4004, 4, 402, 402, 'vt1_5a-5a', 14, 'nee', 0, 0, NULL);

INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (22001, 22, NULL, 2201, 'edge_ev1_1a', NULL, NULL, 0, 0, NULL);
INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (22002, 22, 2201, 2202, 'ev1_1a-5a', 14, 'ja', 0, 0, NULL);
INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (22003, 22, 2202, 2203, 'ev1_5a-5b', 7, 'ja', 0, 0, NULL);
INSERT INTO EDGE (EDGEID, PROCESTYPENR, STARTSTEPNR, ENDSTEPNR, CODE, DEADLINE, CONDITION, GROEP, COPYPROC, VERGUNNING)
  VALUES (22004, 22, 2202, 2202, 'ev1_5a-5a', 14, 'nee', 0, 0, NULL);
ALTER SEQUENCE GEN_EDGEID RESTART WITH 22004;

/*
  Trays: an application waiting to be judged in "Aanvraag", a decision to
  take in "Controle", a request for more in "Rappel"; start edges in none.
*/
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (1002, 1);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (1005, 1);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (3002, 1);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (3005, 1);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (4002, 1);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (22002, 1);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (1003, 2);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (3003, 2);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (4003, 2);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (22003, 2);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (1004, 5);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (3004, 5);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (4004, 5);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (22004, 5);

/*
  Every edge needs a role, or nobody may perform it: here role 1 on all of
  them. A user performs an edge when the user's department holds one of its
  roles (departments dialog, "Instanties...").
*/
INSERT INTO EDGEWFROLE (EDGENR, WFROLENR) SELECT EDGEID, 1 FROM EDGE;

/* The setting the decision step reads through its group: node "dh" is group 2. */
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (2, -1, 'dh', 'Drank en Horeca', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9311, 2, 'beslistermijn_weken', 'Termijn voor het besluit op een aanvraag, in weken', '8', 'integer');
INSERT INTO GEBIEDINST (GEBIEDINSTID, GEBIEDNR, INSTELLINGNR, WAARDE)
  SELECT 10000 + INSTELLINGID, 1, INSTELLINGID, WAARDE FROM INSTELLING WHERE INSTELLINGID = 9311;

/*
  Registration numbers of the four process models, so that a new process's
  case and note carry one: the product's letters, the year, the subject
  number in four digits and a sequence number. The events pattern is
  "regnummervoorstel_evn".
*/
UPDATE INSTELLING SET WAARDE = '<yyyy>/??' WHERE NAAM = 'regnummervoorstel';
UPDATE INSTELLING SET WAARDE = 'EX<yyyy>/??' WHERE NAAM = 'regnummervoorstel_ex';
UPDATE INSTELLING SET WAARDE = 'VT<yyyy>/??' WHERE NAAM = 'regnummervoorstel_vt';
UPDATE INSTELLING SET WAARDE = 'EV<yyyy>/??' WHERE NAAM = 'regnummervoorstel_evn';
UPDATE INSTELLING SET WAARDE = '4' WHERE NAAM = 'lengte_registratienummer';
UPDATE GEBIEDINST SET WAARDE = (SELECT WAARDE FROM INSTELLING WHERE INSTELLINGID = INSTELLINGNR)
  WHERE GEBIEDNR = 1 AND INSTELLINGNR IN (SELECT INSTELLINGID FROM INSTELLING WHERE NAAM IN
    ('regnummervoorstel', 'regnummervoorstel_ex', 'regnummervoorstel_vt', 'regnummervoorstel_evn',
     'lengte_registratienummer'));

/*
  The login asks for a password. "beheer" starts with an empty one, which
  the administrator replaces under "Gebruikers..."; setting "wachtwoord"
  "nee" lets a name alone log in again.
*/
UPDATE INSTELLING SET WAARDE = 'ja' WHERE NAAM = 'wachtwoord';
UPDATE GEBIEDINST SET WAARDE = 'ja'
  WHERE GEBIEDNR = 1 AND INSTELLINGNR = (SELECT INSTELLINGID FROM INSTELLING WHERE NAAM = 'wachtwoord');
