# A sub-module in a file of its own, which the package's entry file includes.
module Tokenize
export Lexer
struct Lexer end
next_token(lexer::Lexer) = lexer
end
