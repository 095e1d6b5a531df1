# Constants an `@enum` of another file defines.
@enum(ModelMode, AUTOMATIC, MANUAL, DIRECT)
