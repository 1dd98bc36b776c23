#pragma once

#include "features/assistant/domain/llm_exception.h"

class AppStrings;

// The line the user sees for a failed model request: the failure's text, the HTTP status in
// front when there is one, and a hint for the statuses that have one.
QString describeLlmFailure(const LlmException &error, const AppStrings &strings);
