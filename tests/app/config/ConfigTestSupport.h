#pragma once
// The program's real database for these tests: schema and first rows.
#include <QString>

namespace configtest {

// A script file holding db/schema.sql followed by db/initial-data.sql.
QString FullDatabaseScript();

}  // namespace configtest
