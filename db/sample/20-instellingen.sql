/*
  Sample installation: the registration numbers of its cases. The setting
  the decision step reads comes with every new database, and so do the two
  model folders, which the program fills in when it creates the database
  (the "models" folder beside the program, else the build's).
*/
/* Registration numbers: the year, the subject number in four digits and a sequence number. */
UPDATE INSTELLING SET WAARDE = '<yyyy>/??' WHERE NAAM = 'regnummervoorstel';
UPDATE INSTELLING SET WAARDE = 'EX<yyyy>/??' WHERE NAAM = 'regnummervoorstel_ex';
UPDATE INSTELLING SET WAARDE = 'VT<yyyy>/??' WHERE NAAM = 'regnummervoorstel_vt';
UPDATE INSTELLING SET WAARDE = '4' WHERE NAAM = 'lengte_registratienummer';
UPDATE GEBIEDINST SET WAARDE = (SELECT WAARDE FROM INSTELLING WHERE INSTELLINGID = INSTELLINGNR)
  WHERE GEBIEDNR = 1 AND INSTELLINGNR IN (9303, 9304, 9305, 9306);

/* Area settings the program adds later take keys past the new database's settings. */
ALTER SEQUENCE GEN_GEBIEDINSTID RESTART WITH 19407;
