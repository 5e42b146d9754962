/*
  Sample installation: the department "Vergunningen" holds role 1, which
  every edge of the starting process models has, and role 9. The
  administrator works in it, so he may perform every process (the rights of
  the process models come with every new database). Run after
  starting-data.sql when a new database is made with the sample.
*/
INSERT INTO INSTANTIE (INSTANTIEID, TYPEINST, REGIO, CONTACTPERSOON, PLAATS)
  VALUES (1, 2, 'Vergunningen', 'Beheerder', '''s-Hertogenbosch');
ALTER SEQUENCE GEN_INSTANTIEID RESTART WITH 1;
INSERT INTO WFROLEINSTANTIE (WFROLENR, INSTANTIENR) VALUES (1, 1);
INSERT INTO WFROLEINSTANTIE (WFROLENR, INSTANTIENR) VALUES (9, 1);

UPDATE GEBRUIKER SET INSTANTIENR = 1 WHERE GEBRUIKERID = 1;
