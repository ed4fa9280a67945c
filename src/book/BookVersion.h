#pragma once

namespace cardix {

// The phone book file versions, told apart by the leading text of the file.
enum class BookVersion { ReadFailure, Later, V270, V221, V200, V113, V100, Dos };

}  // namespace cardix
