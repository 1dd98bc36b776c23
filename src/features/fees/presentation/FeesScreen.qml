import Tolvane

PlaceholderPage { heading: App.strings.fees }
