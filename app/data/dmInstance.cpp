/*
 * Starts modInstance as null and builds the version information during construction.
 */
#include "dmInstance.h"

TmodInstance* modInstance = nullptr;

TmodInstance::TmodInstance() : FQvVersionInfo(std::make_unique<TQvVersionInfo>()) {}

TmodInstance::~TmodInstance() = default;

void TmodInstance::DataModuleCreate(QObject* /*Sender*/) {}
