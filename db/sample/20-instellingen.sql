/*
  Sample installation: its settings. The registration numbers, the setting
  the decision step reads and the password switch come with every new
  database (starting-data.sql), and so do the two model folders, which the
  program fills in when it creates the database (the "models" folder beside
  the program).
*/

/* Area settings the program adds later take keys past the new database's settings. */
ALTER SEQUENCE GEN_GEBIEDINSTID RESTART WITH 19407;
