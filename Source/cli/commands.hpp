#pragma once
// The commands of kestrix-cli. Each writes its result to out (text, or one
// JSON document with --json), its notes and progress to standard error,
// and returns the exit status; failures are thrown.

#include "arguments.hpp"

#include <ostream>

namespace kestrix::cli {

int run_sessions(const arguments& args, std::ostream& out);
int run_courses(const arguments& args, std::ostream& out);
int run_plan(const arguments& args, std::ostream& out);
int run_generate(const arguments& args, std::ostream& out);
int run_update(const arguments& args, std::ostream& out);
int run_publish(const arguments& args, std::ostream& out);

} // namespace kestrix::cli
