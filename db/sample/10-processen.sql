/*
  Sample installation: the process models of three product types, their
  trays, and who may perform them. Run after initial-data.sql when a new
  database is made with the sample.

  Each model has a rights key of its own ("<code>.mdlwf", the same on all its
  steps), a start edge "edge_<code>_<step>" and edges "<code>_<from>-<to>".
  The step models named in STEP.MODEL are compiled from db/sample/models.

    dh1  Drank en Horeca (1)   ex1  Exploitatie (3)   vt1  Terrasvergunning (4)
    1a  the application is registered              (model aanvraag, result ja)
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
ALTER SEQUENCE GEN_STEPID RESTART WITH 403;

/* The rights keys, so that user administration can hand them out. */
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('dh1.mdlwf', 'Proces drank- en horecavergunning');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ex1.mdlwf', 'Proces exploitatievergunning');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('vt1.mdlwf', 'Proces terrasvergunning');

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
ALTER SEQUENCE GEN_EDGEID RESTART WITH 4004;

/*
  Trays: an application waiting to be judged in "Aanvraag", a decision to
  take in "Controle", a request for more in "Rappel"; start edges in none.
*/
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (1002, 1);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (1005, 1);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (3002, 1);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (3005, 1);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (4002, 1);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (1003, 2);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (3003, 2);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (4003, 2);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (1004, 5);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (3004, 5);
INSERT INTO EDGESTATELIST (EDGENR, STATELISTNR) VALUES (4004, 5);

/*
  Roles and rights: the department "Vergunningen" holds the licensing role,
  which every edge has (without a role nobody may perform an edge), and role
  9, which allows resetting a process. The administrator works in it and may
  perform every process (the page rights come with every new database).
*/
INSERT INTO WFROLE (WFROLEID, DESCRIPTION) VALUES (1, 'Vergunningverlening');
INSERT INTO WFROLE (WFROLEID, DESCRIPTION) VALUES (9, 'Processen herstellen');
ALTER SEQUENCE GEN_WFROLEID RESTART WITH 9;

INSERT INTO INSTANTIE (INSTANTIEID, TYPEINST, REGIO, CONTACTPERSOON, PLAATS)
  VALUES (1, 2, 'Vergunningen', 'Beheerder', '''s-Hertogenbosch');
ALTER SEQUENCE GEN_INSTANTIEID RESTART WITH 1;
INSERT INTO WFROLEINSTANTIE (WFROLENR, INSTANTIENR) VALUES (1, 1);
INSERT INTO WFROLEINSTANTIE (WFROLENR, INSTANTIENR) VALUES (9, 1);

INSERT INTO EDGEWFROLE (EDGENR, WFROLENR) SELECT EDGEID, 1 FROM EDGE;

UPDATE GEBRUIKER SET INSTANTIENR = 1 WHERE GEBRUIKERID = 1;
INSERT INTO GEBRUIKERRECHTEN (GEBRUIKERNR, ONDERDEELNR, STATUS) SELECT 1, ONDERDEELID, 1 FROM ONDERDEEL WHERE ONDERDEELID LIKE '%.mdlwf';
