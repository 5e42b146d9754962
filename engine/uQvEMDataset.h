#pragma once
// The dataset functions of the engine: a dataset made from a graph of the
// case, its visible rows counted, a value read from the calling node, and
// changed copies of a dataset text (a row deleted, rows sorted, renamed,
// every row shown again). The input text itself never changes.
#include "uQvExternalMethods.h"

class TQvEMVT_count : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMVT_graphtodataset : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMVT_getvaluefromcallingnode : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMVT_DeleteRow : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMVT_Sort : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMVT_RenameDataset : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
class TQvEMVT_ResetDataset : public TQvExternalMethod { CALVANE_QVEM_CLASS_BODY };
