// The document handler (Office Open XML, OpenDocument, EPUB archives) under the rebuilding
// contract of byte_handler_contract.h. The seeds are stored (uncompressed) archives so that
// mutations reach the XML parts and the embedded photo; the fuzz build skips entry checksums.
#include "byte_handler_contract.h"
#include "features/cleaner/data/formats/zip/zip_document_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const blanqo::ZipDocumentHandler handler;
    return blanqo::fuzz::checkRebuildingHandler(handler, data, size);
}
