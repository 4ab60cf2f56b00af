#pragma once

/// Marks a class or function of the library's public interface: the shared
/// library exports these symbols and hides everything else.
#if defined(__GNUC__)
#define ZANTIC_UVO_API __attribute__((visibility("default")))
#else
#define ZANTIC_UVO_API
#endif

/// Marks the implementation class nested in a public class (`Robot::Impl`),
/// which would otherwise be exported along with the class around it.
#if defined(__GNUC__)
#define ZANTIC_UVO_HIDDEN __attribute__((visibility("hidden")))
#else
#define ZANTIC_UVO_HIDDEN
#endif
