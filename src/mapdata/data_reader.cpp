#include "mapdata/data_reader.h"

#include "services/errors.h"

namespace korval {

// Placeholder until the data reader lands.
void DataReader::restartData() { position_ = 0; }
double DataReader::readDataNumber() { throw ServiceError{errorCode::outOfData}; }
std::string DataReader::readDataText() { throw ServiceError{errorCode::outOfData}; }
std::string_view builtInDataText() { return "\x1a"; }

}  // namespace korval
